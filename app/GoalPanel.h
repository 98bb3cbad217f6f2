#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <utility>

namespace dw {
class Scene;
struct Goal;
}

namespace dw::app {

struct WindowFonts;

// The goal always on screen, at the top left under the settings button: what to do next and,
// once battles are open, the chapter's progress.
class GoalPanel {
public:
    static void Draw(const Scene& scene, const WindowFonts& fonts);
    // Draws `goal` at the UI size in ImGui's font scale; returns the panel (px, top left and
    // bottom right), empty when there is nothing to show.
    static std::pair<glm::vec2, glm::vec2> Draw(const Goal& goal, const WindowFonts& fonts);
    // The corner it may take at most at `uiScale` (px, top left and bottom right), kept clear of
    // world labels.
    static std::pair<glm::vec2, glm::vec2> Reserved(glm::vec2 display, float uiScale = 1.0f);
};

}  // namespace dw::app
