/*
 * Makes a repeating noise texture on the CPU and owns its GL copy. Generate() first fills a whole
 * height field from octaves of value noise, then derives a normal from each texel's neighbours,
 * packing the normal in RGB and the height in alpha. The result depends only on the seed. The
 * constructor uploads it, so a GL context must be current.
 */
#include "platform/render/gl/NoiseTexture.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

namespace dw::gl {
namespace {

// Unsigned overflow wraps by definition, so the result is the same everywhere. The shifts fold
// high bits into the low ones, which are what Lattice() keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Lattice(int x, int y, int period, uint32_t seed) {
    // In C++ the remainder takes the sign of v, so the period is added and reduced again: with
    // period 8, -1 becomes 7.
    const auto wrap = [period](int v) { return static_cast<uint32_t>(((v % period) + period) % period); };
    return static_cast<float>(Hash(wrap(x), wrap(y), seed) & 0xffffu) / 65535.0f;
}

// Smooth value noise that repeats every `period` lattice cells.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    // This curve is flat at 0 and 1, so neighbouring cells meet without a crease.
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    const float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
    return (a + (b - a) * sx) * (1.0f - sy) + (c + (d - c) * sx) * sy;
}

}  // namespace

std::vector<uint8_t> NoiseTexture::Generate(uint32_t seed) {
    constexpr int Octaves = 4;
    constexpr int BasePeriod = 8;  // lattice cells across the texture at the first octave
    std::vector<float> height(static_cast<size_t>(Size * Size));
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            float sum = 0, amplitude = 1, total = 0;
            for (int o = 0; o < Octaves; ++o) {
                // Periods are 8, 16, 32 and 64 cells, each a whole number across the texture, so
                // every octave repeats at its edges.
                const int period = BasePeriod << o;
                const float scale = static_cast<float>(period) / static_cast<float>(Size);
                sum += amplitude * ValueNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period,
                                              seed + static_cast<uint32_t>(o));
                total += amplitude;
                amplitude *= 0.5f;
            }
            // Dividing by the summed amplitudes (1 + 0.5 + 0.25 + 0.125 = 1.875) keeps heights
            // within 0 to 1.
            height[static_cast<size_t>(y * Size + x)] = sum / total;
        }
    }
    std::vector<uint8_t> texels(static_cast<size_t>(Size * Size * 4));
    // Neighbours wrap around the edges, so normals also match where the texture repeats.
    const auto at = [&](int x, int y) { return height[static_cast<size_t>(((y + Size) % Size) * Size + (x + Size) % Size)]; };
    constexpr float Relief = 6.0f;  // steepness of the packed normals
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const float dx = (at(x + 1, y) - at(x - 1, y)) * Relief;
            const float dy = (at(x, y + 1) - at(x, y - 1)) * Relief;
            // The up axis is y, so flat ground gives (0, 1, 0), stored as 127, 255, 127.
            const glm::vec3 n = glm::normalize(glm::vec3(-dx, 1.0f, -dy));
            uint8_t* t = &texels[static_cast<size_t>((y * Size + x) * 4)];
            t[0] = static_cast<uint8_t>(std::clamp((n.x * 0.5f + 0.5f) * 255.0f, 0.0f, 255.0f));
            t[1] = static_cast<uint8_t>(std::clamp((n.y * 0.5f + 0.5f) * 255.0f, 0.0f, 255.0f));
            t[2] = static_cast<uint8_t>(std::clamp((n.z * 0.5f + 0.5f) * 255.0f, 0.0f, 255.0f));
            t[3] = static_cast<uint8_t>(std::clamp(at(x, y) * 255.0f, 0.0f, 255.0f));
        }
    }
    return texels;
}

NoiseTexture::NoiseTexture(uint32_t seed) {
    const std::vector<uint8_t> texels = Generate(seed);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // This filter reads mipmaps, so the texture would be incomplete without the levels generated
    // above.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

NoiseTexture::~NoiseTexture() { glDeleteTextures(1, &_texture); }

void NoiseTexture::UseFullSizeOnly() const {
    glBindTexture(GL_TEXTURE_2D, _texture);
    // The filter is stored in the texture itself, so the change lasts and applies to every later
    // use.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void NoiseTexture::Bind(int unit) const {
    // The chosen unit stays active afterwards, so later texture binds land on it too.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, _texture);
}

}  // namespace dw::gl
