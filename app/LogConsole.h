#pragma once

namespace dw {
class Scene;
}

namespace dw::app {

// The in-game log console: the latest log lines, shown while an active object named
// "LogConsole" is in the scene (the debug console's canvas).
class LogConsole {
public:
    static constexpr const char* CanvasName = "LogConsole";

    void Draw(const Scene& scene);
};

}  // namespace dw::app
