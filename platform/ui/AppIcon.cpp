#include "platform/ui/AppIcon.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>

namespace dw::ui {
namespace {

constexpr int Samples = 4;  // per side of a pixel, for smooth edges


// The colour at a point (0..1 across the icon, y down), premultiplied: each shape that holds the
// point is laid over the ones before it.
glm::vec4 Shade(glm::vec2 p) {
    glm::vec4 out(0.0f);
    auto over = [&](glm::vec4 c) {
        out = glm::vec4(glm::vec3(c) * c.w, c.w) + out * (1.0f - c.w);
    };
    const glm::vec2 centre(0.5f);
    const float r = glm::length(p - centre);
    // The sea: a disc, lighter at the top, with a dark rim.
    if (r <= 0.48f) {
        const float depth = glm::clamp(p.y, 0.0f, 1.0f);
        over(glm::mix(glm::vec4(0.28f, 0.72f, 0.90f, 1.0f), glm::vec4(0.08f, 0.36f, 0.62f, 1.0f), depth));
        // Two pale wave lines.
        for (float waveY : {0.74f, 0.83f}) {
            const float wave = waveY + 0.015f * std::sin(p.x * 40.0f);
            if (std::abs(p.y - wave) < 0.008f && std::abs(p.x - 0.5f) < 0.3f) over({0.85f, 0.95f, 1.0f, 0.8f});
        }
        if (r > 0.455f) over({0.05f, 0.20f, 0.36f, 1.0f});
    }
    // The raft: five planks, seen from the side at a slant.
    if (p.y > 0.58f && p.y < 0.68f && std::abs(p.x - 0.5f) < 0.3f - (p.y - 0.58f) * 0.4f) {
        const int plank = static_cast<int>((p.x - 0.2f) / 0.12f);
        const float tone = (plank % 2 == 0) ? 1.0f : 0.86f;
        over(glm::vec4(glm::vec3(0.62f, 0.42f, 0.22f) * tone, 1.0f));
        if (std::fmod(p.x - 0.2f + 1.0f, 0.12f) < 0.008f) over({0.30f, 0.18f, 0.08f, 1.0f});
    }
    // The mast and a triangular sail.
    if (std::abs(p.x - 0.47f) < 0.012f && p.y > 0.2f && p.y < 0.6f) over({0.36f, 0.22f, 0.10f, 1.0f});
    if (p.y > 0.24f && p.y < 0.54f && p.x > 0.49f && p.x < 0.49f + (p.y - 0.24f) * 0.8f) {
        over({0.98f, 0.95f, 0.88f, 1.0f});
    }
    // A gold coin on the deck, with a rim and a shine.
    const float coin = glm::length((p - glm::vec2(0.33f, 0.50f)) * glm::vec2(1.0f, 1.0f));
    if (coin < 0.09f) {
        over(coin > 0.07f ? glm::vec4(0.80f, 0.56f, 0.08f, 1.0f) : glm::vec4(0.99f, 0.80f, 0.20f, 1.0f));
        if (glm::length(p - glm::vec2(0.31f, 0.48f)) < 0.022f) over({1.0f, 0.96f, 0.75f, 0.9f});
    }
    return out;
}

}  // namespace

std::vector<uint8_t> PaintAppIcon(int size) {
    size = std::max(size, 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < Samples; ++sy) {
                for (int sx = 0; sx < Samples; ++sx) {
                    const glm::vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / Samples) / static_cast<float>(size),
                                      (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / Samples) / static_cast<float>(size));
                    sum += Shade(p);
                }
            }
            sum /= static_cast<float>(Samples * Samples);
            const glm::vec3 color = sum.w > 0.0f ? glm::vec3(sum) / sum.w : glm::vec3(0.0f);
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(std::lround(glm::clamp(color[i], 0.0f, 1.0f) * 255.0f));
            out[3] = static_cast<uint8_t>(std::lround(glm::clamp(sum.w, 0.0f, 1.0f) * 255.0f));
        }
    }
    return pixels;
}

}  // namespace dw::ui
