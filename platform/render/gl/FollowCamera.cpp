/*
 * Eases a focus point towards its target and an eye offset towards the follow view or a shot, then
 * builds the camera matrices from the two. SetShot() only records where the eye should head and
 * how fast; nothing moves until the next Follow(). Position() and View() read the eased state, and
 * Project() takes a finished view-projection to pixels.
 */
#include "platform/render/gl/FollowCamera.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace dw::gl {
namespace {
constexpr float NearPlane = 0.3f;  // m
constexpr float FarPlane = 500.0f; // m
}  // namespace

void FollowCamera::Follow(glm::vec3 target, float deltaSeconds, bool snap) {
    const glm::vec3 eye = _shotOffset ? *_shotOffset : FollowOffset();
    if (!_hasFocus || snap) {
        _focus = target;
        _eyeOffset = eye;
        _hasFocus = true;
        return;
    }
    // A shot's blend sets the pace of both moves until the eye has arrived.
    const float sharpness = _blendSharpness > 0 ? std::max(_blendSharpness, followSharpness) : followSharpness;
    // Exponential easing keeps the motion independent of frame rate: two half steps cover as much
    // as one whole step. At 4/s and 0.1 s, t is about 0.33.
    const float t = 1.0f - std::exp(-sharpness * deltaSeconds);
    _focus += (target - _focus) * t;
    _eyeOffset += (eye - _eyeOffset) * t;
    // Back in the follow view, the follow's own pace returns once the eye is there.
    constexpr float Arrived = 0.05f;  // m
    if (!_shotOffset && glm::length(eye - _eyeOffset) < Arrived) _blendSharpness = 0.0f;
}

glm::vec3 FollowCamera::AnchoredTarget(glm::vec3 target, glm::vec3 anchor) const {
    return {target.x, target.y, anchor.z + (target.z - anchor.z) * depthFollowShare + depthFromAnchor};
}

void FollowCamera::SetShot(std::optional<glm::vec3> eyeOffset, float blendSeconds) {
    // Asking for the current shot again changes nothing, not even the blend time, so a repeated
    // call cannot restart the pace.
    if (eyeOffset == _shotOffset) return;
    _shotOffset = eyeOffset;
    // About 98% of the way in blendSeconds.
    _blendSharpness = blendSeconds > 0 ? 4.0f / blendSeconds : 0.0f;
}

glm::vec3 FollowCamera::FollowOffset() const {
    const float pitch = glm::radians(pitchDegrees);
    return glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch)) * distance;
}

// Before the first Follow() the eye offset is still zero, which would put the eye on the point it
// looks at and leave View() without a direction.
glm::vec3 FollowCamera::Position() const { return _focus + focusLift + (_hasFocus ? _eyeOffset : FollowOffset()); }

glm::mat4 FollowCamera::View() const { return glm::lookAt(Position(), _focus + focusLift, glm::vec3(0, 1, 0)); }

glm::mat4 FollowCamera::Projection(float aspect) const {
    return glm::perspective(glm::radians(fieldOfViewDegrees), aspect > 0 ? aspect : 1.0f, NearPlane, FarPlane);
}

glm::mat4 FollowCamera::ViewProjection(float aspect) const {
    const glm::mat4 mirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return mirror * Projection(aspect) * View();
}

std::optional<glm::vec2> FollowCamera::Project(const glm::mat4& viewProjection, glm::vec3 world, glm::vec2 size) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // For a perspective matrix w is the distance in front of the eye, so this also keeps the
    // division below away from zero.
    if (clip.w <= NearPlane * 0.5f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y);
}

}  // namespace dw::gl
