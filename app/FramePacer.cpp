#include "app/FramePacer.h"

#include <algorithm>
#include <thread>

namespace dw::app {

FramePacer::FramePacer(int framesPerSecond)
    : _budget(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1)))) {}

float FramePacer::BeginFrame() {
    const Clock::time_point now = Clock::now();
    double delta = 0;
    if (_started) {
        delta = std::chrono::duration<double>(now - _frameStart).count();
        // The first interval ends the warm-up frame; it is not a measure of the loop.
        if (_frames > 1) {
            _frameSum += delta;
            _frameWorst = std::max(_frameWorst, delta);
            ++_frameCount;
        }
    } else {
        _deadline = now;
        _started = true;
    }
    _frameStart = now;
    ++_frames;
    return static_cast<float>(delta);
}

void FramePacer::EndWork() {
    const double work = WorkSoFar();
    if (_frames == 1) {
        _firstWork = work;
    } else {
        _workSum += work;
        _workWorst = std::max(_workWorst, work);
        ++_workCount;
    }
}

void FramePacer::EndFrame() {
    EndWork();
    const Clock::time_point now = Clock::now();
    _deadline += _budget;
    // A frame that ran over by more than a whole budget does not make the next ones hurry.
    if (_deadline < now - _budget) _deadline = now;
    std::this_thread::sleep_until(_deadline);
}

FramePacer::Stats FramePacer::Measured() const {
    Stats stats;
    stats.frames = _frameCount;
    stats.meanFrame = _frameCount ? _frameSum / static_cast<double>(_frameCount) : 0;
    stats.worstFrame = _frameWorst;
    stats.meanWork = _workCount ? _workSum / static_cast<double>(_workCount) : 0;
    stats.worstWork = _workWorst;
    stats.firstFrame = _firstWork;
    return stats;
}

}  // namespace dw::app
