#pragma once

#include <chrono>

namespace dw::app {

// Holds the loop to its frame rate without vertical sync: after each frame's work it sleeps to
// the next frame's deadline. It also measures each frame, start to start, and the work in it.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(int framesPerSecond);

    // Marks the start of a frame; returns the real seconds since the last frame began.
    float BeginFrame();
    // Marks the end of the frame's work and sleeps until the next frame is due.
    void EndFrame();
    // Marks the end of the frame's work and goes straight on (a run that keeps no frame rate).
    void EndWork();
    // s one frame may take.
    double Budget() const { return std::chrono::duration<double>(_budget).count(); }
    // s of work since this frame began.
    double WorkSoFar() const { return std::chrono::duration<double>(Clock::now() - _frameStart).count(); }

    struct Stats {
        long long frames = 0;      // measured frames (the first, which warms up, is left out)
        double meanFrame = 0;      // s, start to start
        double worstFrame = 0;     // s
        double meanWork = 0;       // s, start to the end of the work
        double worstWork = 0;      // s
        double firstFrame = 0;     // s, the first frame's work, shaders and buffers included
    };
    Stats Measured() const;

private:
    Clock::duration _budget;
    Clock::time_point _frameStart{};
    Clock::time_point _deadline{};
    bool _started = false;
    long long _frames = 0;       // frames begun
    double _frameSum = 0, _frameWorst = 0;
    double _workSum = 0, _workWorst = 0;
    long long _frameCount = 0, _workCount = 0;
    double _firstWork = 0;
};

}  // namespace dw::app
