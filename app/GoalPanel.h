#pragma once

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
};

}  // namespace dw::app
