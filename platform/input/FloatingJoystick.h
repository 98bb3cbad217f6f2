#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace dw {

// The on-screen floating joystick: where a press starts is its centre, and the drag away from
// it is the direction, full tilt at `radius`. Keys and a gamepad stick feed it too. The front
// end (or an autoplay brain) writes the drag; the game reads Direction().
class FloatingJoystick : public Component {
public:
    float radius = 80.0f;  // px of drag for full tilt

    // x right, y up; length 0..1.
    glm::vec2 Direction() const { return _direction; }
    bool IsDragging() const { return _dragging; }
    glm::vec2 Centre() const { return _centre; }
    glm::vec2 Handle() const { return _handle; }

    // A drag from `centre` to `pointer`, in screen pixels (y down). The centre follows the
    // pointer past the rim, so the stick never lags behind the finger.
    void Drag(glm::vec2 centre, glm::vec2 pointer);
    void BeginDrag(glm::vec2 pointer);
    void MoveDrag(glm::vec2 pointer);
    void EndDrag();
    // A direction set straight, for keys, gamepads and scripted input (x right, y up).
    void SetDirection(glm::vec2 direction);

private:
    glm::vec2 _direction{0.0f};
    glm::vec2 _centre{0.0f};
    glm::vec2 _handle{0.0f};
    bool _dragging = false;
};

}  // namespace dw
