#include "app/Screenshot.h"

#include "platform/render/gl/GlApi.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>

namespace dw::app {

Screenshot Screenshot::CaptureBackBuffer(glm::ivec2 size) {
    Screenshot shot;
    if (size.x <= 0 || size.y <= 0) return shot;
    shot.size = size;
    const size_t row = static_cast<size_t>(size.x) * 3;
    std::vector<unsigned char> bottomUp(row * static_cast<size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL rows run from the bottom; a PNG's from the top.
    shot.rgb.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y) {
        std::memcpy(&shot.rgb[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(size.y - 1 - y) * row], row);
    }
    return shot;
}

bool Screenshot::WritePng(const std::filesystem::path& file, std::string& error) const {
    if (rgb.empty()) {
        error = "the window had no pixels to save";
        return false;
    }
    if (!stbi_write_png(file.c_str(), size.x, size.y, 3, rgb.data(), size.x * 3)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool Screenshot::WriteReported(const std::filesystem::path& file, const char* command) const {
    std::string error;
    if (!WritePng(file, error)) {
        std::fprintf(stderr, "driftwood: %s\n", error.c_str());
        return false;
    }
    std::printf("%s: screenshot %s\n", command, file.c_str());
    return true;
}

}  // namespace dw::app
