#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace dw::gl {

// The game camera: above and behind its target at a fixed angle, catching up smoothly.
// The world is laid out with +x to the right of a viewer looking along +z (the game's
// joystick maps right to +x and up to +z), so the picture is mirrored in x against GL's
// right-handed view; ViewProjection() includes that mirror and front faces turn clockwise.
class FollowCamera {
public:
    float pitchDegrees = 50.0f;      // deg below the horizon
    float distance = 29.0f;          // m from the focus point
    // Along the view (z) the focus keeps near an anchor (the raft) so its whole length stays in
    // the picture, below the counters at the top of the screen; across it follows the target.
    float depthFollowShare = 0.05f;  // of the target's z distance from the anchor
    float depthFromAnchor = 0.0f;    // m, the focus's z from the anchor
    float fieldOfViewDegrees = 40.0f;  // deg, vertical
    float followSharpness = 4.0f;    // 1/s, how quickly the focus catches the target
    glm::vec3 focusLift{0.0f, 0.5f, 0.0f};  // m, looked-at point above the target's feet

    // Moves the focus towards the target; the first call (or snap) jumps straight there.
    void Follow(glm::vec3 target, float deltaSeconds, bool snap = false);
    // The point to follow for a target on an anchor, after depthFollowShare and depthFromAnchor.
    glm::vec3 AnchoredTarget(glm::vec3 target, glm::vec3 anchor) const;
    // A virtual camera's shot: the eye at `eyeOffset` m from the focus (world axes), blended to
    // over `blendSeconds`; none goes back to the follow view at the same pace.
    void SetShot(std::optional<glm::vec3> eyeOffset, float blendSeconds);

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
    bool _hasFocus = false;
};

}  // namespace dw::gl
