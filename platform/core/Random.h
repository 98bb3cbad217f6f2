#pragma once

#include "platform/core/Current.h"

#include <cstdint>
#include <random>

namespace dw {

// A game's generator. Distributions are computed here rather than with <random>'s
// distributions, whose results differ between standard libraries, so a seed replays exactly.
class RandomSource {
public:
    void Seed(uint64_t seed) { _engine.seed(seed); }
    uint64_t Next() { return _engine(); }
    // Uniform in [min, max).
    int Range(int min, int max);
    // Uniform in [min, max].
    float Range(float min, float max);
    // Uniform in [0, 1).
    float Value();

private:
    std::mt19937_64 _engine{1};
};

// The current game's generator (see Current): each game draws from its own, in its own order.
class Random {
public:
    static RandomSource& Source() { return Current<RandomSource>::Get(); }
    static void Seed(uint64_t seed) { Source().Seed(seed); }
    static uint64_t Next() { return Source().Next(); }
    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    static float Value() { return Source().Value(); }
};

}  // namespace dw
