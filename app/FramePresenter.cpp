/*
 * Carries a frame through two states: a lit scene waiting for its stretch and UI, then a drawn
 * frame waiting to be presented. FinishPendingFrame moves it from the first to the second and
 * ShowPendingFrame ends the second; each returns 0 when nothing waits, so callers need no check.
 * On software GL these steps fall in the next frame's BeginFrame and SendPicture, otherwise within
 * the same frame. StartPicture has to run before the picture's stages, which are timed from it.
 */
#include "app/FramePresenter.h"

#include "app/Screenshot.h"
#include "app/Window.h"

#include "platform/core/Log.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/SceneRenderer.h"

namespace dw::app {

FramePresenter::FramePresenter(Window& window, gl::SceneRenderer& renderer, double budgetSeconds)
    : _window(window), _renderer(renderer), _hitches(budgetSeconds), _showLate(renderer.IsSoftware()) {}

void FramePresenter::BeginFrame() {
    _times = Times{};
    _times.finished = FinishPendingFrame();
}

void FramePresenter::StartPicture() { _pictureStart = FramePacer::Clock::now(); }

void FramePresenter::SendPicture(bool first) {
    _times.shown = ShowPendingFrame();
    if (_showLate && !first) {
        _scenePending = _renderer.DrawLitScene();
        // Software GL starts on the scene now and fills it while this thread waits for the next frame.
        glFlush();
    } else {
        _renderer.FinishFrame();
    }
    _times.litScene = SecondsSince(_pictureStart);
    // When DrawLitScene returns false nothing is left to stretch, so even on software GL the UI is
    // drawn now and only the present waits.
    if (!_scenePending) {
        _window.DrawUi();
        _framePending = true;
    }
    _times.uiDrawn = SecondsSince(_pictureStart);
}

void FramePresenter::FinishFrame(Screenshot* shot) {
    if (!_showLate) {
        // Read before the present, since a swap leaves the back buffer's contents undefined.
        if (shot) *shot = Screenshot::CaptureBackBuffer(_window.DrawableSize());
        _times.shown = ShowPendingFrame();
    }
    _times.picture = SecondsSince(_pictureStart);
}

void FramePresenter::SkipPicture() {
    _times.shown = ShowPendingFrame();
    _times.picture = SecondsSince(_pictureStart);
}

void FramePresenter::Flush() {
    FinishPendingFrame();
    ShowPendingFrame();
}

void FramePresenter::FinishRun(Screenshot* shot) {
    // With nothing waiting `shot` stays untouched, so a capture already made by FinishFrame
    // survives.
    if (!_scenePending && !_framePending) return;
    FinishPendingFrame();
    if (shot && _showLate) *shot = Screenshot::CaptureBackBuffer(_window.DrawableSize());
    ShowPendingFrame();
}

double FramePresenter::FinishPendingFrame() {
    if (!_scenePending) return 0;
    const auto start = FramePacer::Clock::now();
    _renderer.StretchToWindow(_window.DrawableSize());
    _window.DrawUi();  // ImGui's draw data is the scene's until the next frame's layout begins
    glFlush();
    _scenePending = false;
    _framePending = true;
    return SecondsSince(start);
}

double FramePresenter::ShowPendingFrame() {
    if (!_framePending) return 0;
    const auto start = FramePacer::Clock::now();
    _window.Present();
    _framePending = false;
    return SecondsSince(start);
}

void FramePresenter::EndFrame(long long frame, double workSeconds) {
    if (frame == 0) return;
    // Read before Add, so the log compares this frame with the level before it. Add stands first
    // in the test below, so frames over SlowFrame are passed to it too.
    const double usual = _hitches.Usual();
    if (!_hitches.Add(workSeconds) && workSeconds <= SlowFrame) return;
    // Picture stages are stored as running totals and logged as differences: totals of 2, 5 and 9
    // ms print as 2, 3 and 4.
    const Times& t = _times;
    Log::Warn("Slow frame {}: {:.1f} ms, usual {:.1f} ms (frame before finished {:.1f} ms, game {:.1f} ms, "
              "picture {:.1f} ms: depth map {:.1f}, UI laid out {:.1f}, lit scene {:.1f}, UI drawn {:.1f}, "
              "shown {:.1f})",
              frame, workSeconds * 1e3, usual * 1e3, t.finished * 1e3, t.game * 1e3, t.picture * 1e3,
              t.depthMap * 1e3, (t.uiLaidOut - t.depthMap) * 1e3, (t.litScene - t.uiLaidOut) * 1e3,
              (t.uiDrawn - t.litScene) * 1e3, t.shown * 1e3);
}

}  // namespace dw::app
