#pragma once

#include <glm/vec2.hpp>

#include <utility>

namespace dw {
class Scene;
}

namespace dw::app {

struct WindowFonts;

// The goal always on screen, at the top left under the settings button: what to do next and,
// once battles are open, the chapter's progress.
class GoalPanel {
public:
    static void Draw(const Scene& scene, const WindowFonts& fonts);
    // The corner it may take at most (px, top left and bottom right), kept clear of world labels.
    static std::pair<glm::vec2, glm::vec2> Reserved(glm::vec2 display);
};

}  // namespace dw::app
