#pragma once

#include "platform/render/gl/GlApi.h"

#include <cstdint>
#include <vector>

namespace dw::gl {

// The sea's surface noise, made at start (no image files): a tiling height field of layered
// value noise in alpha, and the slope of that field as a packed normal in RGB.
class NoiseTexture {
public:
    static constexpr int Size = 256;  // texels on a side; the pattern repeats at this period

    explicit NoiseTexture(uint32_t seed = 7);
    ~NoiseTexture();
    NoiseTexture(const NoiseTexture&) = delete;
    NoiseTexture& operator=(const NoiseTexture&) = delete;

    void Bind(int unit) const;
    // Reads the full-size texels only, which software GL does faster than choosing a level per
    // pixel: from the camera's height the sea's texels are hardly ever smaller than a pixel, so
    // the smaller levels change next to nothing.
    void UseFullSizeOnly() const;

    // The texels as uploaded: RGBA8, rows from the bottom.
    static std::vector<uint8_t> Generate(uint32_t seed);

private:
    GLuint _texture = 0;
};

}  // namespace dw::gl
