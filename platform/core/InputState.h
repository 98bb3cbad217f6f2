#pragma once

#include <glm/vec2.hpp>

namespace dw {

// What the player's hands did this frame, written by the front end (or a script) before the
// frame runs. Game code reads it; nothing in the game knows the devices behind it.
struct InputState {
    bool pointerDown = false;       // the primary pointer (left button, touch) went down this frame
    bool pointerHeld = false;       // it is down now
    glm::vec2 pointerPosition{0};   // px, from the window's top left
    glm::vec2 moveKeys{0};          // -1..1 per axis from keys or a gamepad stick (x right, y up)
};

}  // namespace dw
