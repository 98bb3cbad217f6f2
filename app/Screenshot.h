#pragma once

#include <glm/vec2.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dw::app {

// A frame's pixels, RGB, rows from the top.
struct Screenshot {
    glm::ivec2 size{0};
    std::vector<unsigned char> rgb;

    // Reads the frame just drawn: the back buffer, before it is shown.
    static Screenshot CaptureBackBuffer(glm::ivec2 size);
    // Writes a PNG; false (and `error` filled) when the file cannot be written.
    bool WritePng(const std::filesystem::path& file, std::string& error) const;
    // WritePng for a command: says where the picture went, or why it did not.
    bool WriteReported(const std::filesystem::path& file, const char* command) const;
};

}  // namespace dw::app
