#pragma once

#include "platform/services/Haptics.h"

#include <cstdint>
#include <vector>

namespace dw::app {

class InputMapper;

// Haptic patterns as short rumbles on every connected game controller; without one, nothing.
// A pattern is a few pulses; Update starts each pulse on time (real time: a pulse is felt, not
// played on the game's clock).
class GamepadRumble : public HapticOutput {
public:
    explicit GamepadRumble(const InputMapper& input) : _input(input) {}

    void Play(HapticType type) override;
    // Once per frame: starts the next pulse of the pattern when it is due.
    void Update();

private:
    struct Pulse {
        uint16_t low;      // 0..65535, the heavy motor
        uint16_t high;     // 0..65535, the light motor
        uint32_t length;   // ms
        uint32_t gap;      // ms of stillness after it
    };
    void Start(const Pulse& pulse);

    const InputMapper& _input;
    std::vector<Pulse> _pending;  // the pattern's pulses still to come
    uint64_t _nextAt = 0;         // ms (SDL ticks) when the next pulse may start
};

}  // namespace dw::app
