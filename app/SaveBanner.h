#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <utility>

namespace dw::app {

struct WindowFonts;

// A red strip along the bottom of the window while the game cannot be saved, saying why; it
// stays until a save succeeds (the game keeps trying every few seconds).
class SaveBanner {
public:
    // failure: the data store's SaveFailure(); nothing is drawn when it is empty. Drawn at the UI
    // size in ImGui's font scale; returns the strip (px, top left and bottom right), or empty.
    static std::pair<glm::vec2, glm::vec2> Draw(const std::string& failure, const WindowFonts& fonts);
};

}  // namespace dw::app
