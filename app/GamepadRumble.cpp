#include "app/GamepadRumble.h"

#include "app/InputMapper.h"

#include <SDL.h>

namespace dw::app {

void GamepadRumble::Play(HapticType type) {
    if (_input.Controllers().empty()) return;
    // A new pattern replaces whatever was still to come: the latest cue is the one that counts.
    switch (type) {
        case HapticType::Selection: _pending = {{0, 14000, 25, 0}}; break;
        case HapticType::Success: _pending = {{9000, 20000, 60, 60}, {14000, 30000, 90, 0}}; break;
        case HapticType::Warning: _pending = {{22000, 16000, 90, 70}, {22000, 16000, 90, 0}}; break;
        case HapticType::Failure: _pending = {{40000, 30000, 120, 60}, {40000, 30000, 120, 60}, {52000, 40000, 200, 0}}; break;
        case HapticType::MediumImpact: _pending = {{26000, 22000, 55, 0}}; break;
    }
    _nextAt = 0;
    Update();
}

void GamepadRumble::Update() {
    if (_pending.empty()) return;
    const uint64_t now = SDL_GetTicks64();
    if (now < _nextAt) return;
    const Pulse pulse = _pending.front();
    _pending.erase(_pending.begin());
    Start(pulse);
    _nextAt = now + pulse.length + pulse.gap;
}

void GamepadRumble::Start(const Pulse& pulse) {
    for (SDL_GameController* controller : _input.Controllers()) {
        // A controller without motors says so; that is not an error worth a line in the log.
        SDL_GameControllerRumble(controller, pulse.low, pulse.high, pulse.length);
    }
}

}  // namespace dw::app
