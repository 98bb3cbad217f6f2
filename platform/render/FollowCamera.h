#pragma once

#include "platform/render/CameraRig.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>
#include <vector>

namespace dw::gl {

// The window's camera: the eye at an offset from its focus, the focus catching up smoothly with
// the target the game's CameraRig names.
// The world is laid out with +x to the right of a viewer looking along +z (the game's
// joystick maps right to +x and up to +z), so the picture is mirrored in x against GL's
// right-handed view; ViewProjection() includes that mirror and front faces turn clockwise.
class FollowCamera {
public:
    glm::vec3 eyeOffset = CameraView::DefaultEyeOffset();  // m, from the focus to the eye, world axes
    float fieldOfViewDegrees = 40.0f;  // deg, vertical
    float followSharpness = 4.0f;    // 1/s, how quickly the focus catches the target
    glm::vec3 focusLift{0.0f, 0.5f, 0.0f};  // m, looked-at point above the target's feet

    // Moves the focus towards the target; the first call (or snap) jumps straight there.
    void Follow(glm::vec3 target, float deltaSeconds, bool snap = false);
    // Backs the eye away along its offset, as little as it can, until every point is within the
    // picture of that aspect; none keeps the eye at its offset.
    void KeepInView(const std::vector<glm::vec3>& points, float aspect);
    // A virtual camera's shot: the eye at `shotEye` m from the focus (world axes), blended to
    // over `blendSeconds`; none goes back to the follow view at the same pace.
    void SetShot(std::optional<glm::vec3> shotEye, float blendSeconds);

    glm::vec3 Focus() const { return _focus; }
    glm::vec3 Position() const;
    glm::mat4 View() const;
    glm::mat4 Projection(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const;

    // A world point on a screen of `size` px (y down); none when behind the camera.
    static std::optional<glm::vec2> Project(const glm::mat4& viewProjection, glm::vec3 world, glm::vec2 size);

private:
    glm::vec3 FollowOffset() const;  // the eye from the focus in the follow view

    glm::vec3 _focus{0.0f};
    std::optional<glm::vec3> _shotOffset;
    glm::vec3 _eyeOffset{0.0f};  // m, the eye from the focus this frame
    float _blendSharpness = 0;   // 1/s, while a shot comes or goes; 0 for the follow pace
    float _backOff = 1.0f;       // the eye's offset is stretched by this to keep points in view
    bool _hasFocus = false;
};

}  // namespace dw::gl
