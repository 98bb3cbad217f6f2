#pragma once

#include "app/FramePacer.h"
#include "platform/core/HitchWatch.h"

namespace dw::gl {
class SceneRenderer;
}

namespace dw::app {

class Screenshot;
class Window;

// How a frame's picture reaches the window, and where the frame's time went.
//
// A frame is drawn and shown in one go, but on software GL: there the raster threads fill a
// frame's lit scene while the main thread waits for the next frame. That one sends the scene's
// stretch and UI first (BeginFrame), has them filled while its game runs and its UI is laid out,
// and shows them before it sends its own lit scene (SendPicture), because a present waits for
// everything sent. A frame is seen in the middle of the next one, and the last is finished after
// the run's frames (FinishRun).
class FramePresenter {
public:
    // s of work after which a frame is logged even in a slow stretch
    static constexpr double SlowFrame = 0.1;

    FramePresenter(Window& window, gl::SceneRenderer& renderer, double budgetSeconds);

    // The frame's start: the frame before's stretch and UI go to software GL first, so that it
    // fills them while this frame's game runs.
    void BeginFrame();
    // Where the frame's time went, for the log of a slow frame.
    void StartGame() { _gameStart = FramePacer::Clock::now(); }
    void EndGame() { _times.game = SecondsSince(_gameStart); }
    void StartPicture();
    void DepthMapSent() { _times.depthMap = SecondsSince(_pictureStart); }
    void UiLaidOut() { _times.uiLaidOut = SecondsSince(_pictureStart); }
    // With the frame's UI laid out: shows the frame before, then sends this frame's lit scene and,
    // unless it waits for the next frame, the UI. The first frame finishes its own picture, so
    // that what the UI builds on first use is built in it.
    void SendPicture(bool first);
    // After the frame's picture: one drawn whole is shown now, `shot` (when given) taken of it
    // first; software GL's waits for the next frame.
    void FinishFrame(Screenshot* shot);
    // A frame nobody sees (the window minimised): only what was drawn before is shown.
    void SkipPicture();
    // Everything sent is finished and shown: the window's size or UI scale may change after it.
    void Flush();
    // After the run's last frame: what waits is finished and shown, `shot` taken of it.
    void FinishRun(Screenshot* shot);

    // The frame's work is done: a hitch says where it came from, so the next one can be found.
    // The first frame warms up (shaders, buffers) and is measured on its own.
    void EndFrame(long long frame, double workSeconds);
    const HitchWatch& Hitches() const { return _hitches; }

private:
    static double SecondsSince(FramePacer::Clock::time_point start) {
        return std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
    }
    // Stretches the scene drawn last over the window and draws its UI, if they wait to be; s taken.
    double FinishPendingFrame();
    // Shows the frame drawn last, if it has not been shown yet; s taken.
    double ShowPendingFrame();

    // s of the frame's stages; the picture's from its start.
    struct Times {
        double finished = 0;   // the frame before's stretch and UI sent
        double game = 0;
        double depthMap = 0;   // the renderers gathered and the sun's depth map sent
        double uiLaidOut = 0;
        double litScene = 0;   // the lit scene sent
        double uiDrawn = 0;    // the UI sent, unless it waits for the next frame
        double picture = 0;    // the whole picture, shown or left for the next frame
        double shown = 0;      // s the frame before took to reach the window, its wait included
    };

    Window& _window;
    gl::SceneRenderer& _renderer;
    HitchWatch _hitches;
    const bool _showLate;          // software GL: a frame is seen in the middle of the next one
    bool _scenePending = false;    // the lit scene drawn in its own target, to be stretched and get its UI
    bool _framePending = false;    // drawn, not shown yet
    Times _times;
    FramePacer::Clock::time_point _gameStart{};
    FramePacer::Clock::time_point _pictureStart{};
};

}  // namespace dw::app
