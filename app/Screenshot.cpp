/*
 * Copies the window's back buffer into an RGB array and saves it as a PNG through POSIX file
 * calls. A capture needs the GL context current on the calling thread. A size of zero or less
 * gives an empty pixel array, which WritePng turns into an error message, and WriteReported prints
 * such messages to stderr.
 */
#include "app/Screenshot.h"

#include "platform/render/gl/GlApi.h"

#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
    // Rows are packed tight: at GL's default alignment of 4, a 5 px row of 15 bytes would take 16
    // and the read would overrun the buffer.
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
    // Encoded in memory, then written and closed with every call checked: the library's own file
    // writer reports a full disk (or /dev/full) as success and leaves an empty file.
    std::vector<unsigned char> png;
    // Captures nothing, so it converts to the plain function pointer stb takes; the vector travels
    // through context.
    const auto append = [](void* context, void* data, int bytes) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        const auto* from = static_cast<const unsigned char*>(data);
        out->insert(out->end(), from, from + bytes);
    };
    if (!stbi_write_png_to_func(append, &png, size.x, size.y, 3, rgb.data(), size.x * 3)) {
        error = "cannot write \"" + file.string() + "\": the picture could not be encoded";
        return false;
    }
    // Opened only after encoding succeeded, so a failed encode leaves an existing file untouched.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write \"" + file.string() + "\": " + std::strerror(errno);
        return false;
    }
    int failure = 0;
    // A write may take only part of the bytes, so done advances by what was accepted.
    for (size_t done = 0; done < png.size() && failure == 0;) {
        const ssize_t wrote = ::write(fd, png.data() + done, png.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 sets no errno, so a full disk is reported.
            failure = wrote < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<size_t>(wrote);
        }
    }
    // Closed even after a failed write, whose error is kept over close's own.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        error = "cannot write \"" + file.string() + "\": " + std::strerror(failure);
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
