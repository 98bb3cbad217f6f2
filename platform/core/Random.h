#pragma once

#include <cstdint>
#include <random>

namespace dw {

// The one shared generator. Distributions are computed here rather than with <random>'s
// distributions, whose results differ between standard libraries, so a seed replays exactly.
class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t Next();
    // Uniform in [min, max).
    static int Range(int min, int max);
    // Uniform in [min, max].
    static float Range(float min, float max);
    // Uniform in [0, 1).
    static float Value();

private:
    static std::mt19937_64& Engine();
};

}  // namespace dw
