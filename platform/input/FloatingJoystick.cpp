/*
 * Turns a drag in screen pixels into a tilt no longer than full length, or takes a direction
 * straight through SetDirection, which leaves the drag state alone.
 */
#include "platform/input/FloatingJoystick.h"

#include <glm/geometric.hpp>

namespace dw {

void FloatingJoystick::BeginDrag(glm::vec2 pointer) {
    _dragging = true;
    _centre = pointer;
    _handle = pointer;
    _direction = glm::vec2(0.0f);
}

void FloatingJoystick::MoveDrag(glm::vec2 pointer) {
    // A move without a press starts a drag at the pointer, so its direction is zero.
    if (!_dragging) BeginDrag(pointer);
    glm::vec2 delta = pointer - _centre;
    const float length = glm::length(delta);
    // With radius 80, centre x 0 and pointer x 200, the centre moves to x 120 and delta becomes
    // 80, exactly full tilt.
    if (length > radius && radius > 0) {
        // Past the rim the centre is dragged along behind the finger.
        _centre = pointer - delta / length * radius;
        delta = pointer - _centre;
    }
    _handle = pointer;
    const glm::vec2 tilt = radius > 0 ? delta / radius : glm::vec2(0.0f);
    _direction = {tilt.x, -tilt.y};  // screen y grows downwards
}

void FloatingJoystick::Drag(glm::vec2 centre, glm::vec2 pointer) {
    BeginDrag(centre);
    MoveDrag(pointer);
}

void FloatingJoystick::EndDrag() {
    _dragging = false;
    _direction = glm::vec2(0.0f);
}

void FloatingJoystick::SetDirection(glm::vec2 direction) {
    const float length = glm::length(direction);
    _direction = length > 1.0f ? direction / length : direction;
}

}  // namespace dw
