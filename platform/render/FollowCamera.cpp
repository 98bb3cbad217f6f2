/*
 * Eases a focus point and an eye offset towards their goals, then derives the view and projection
 * matrices from them. Follow() moves that state, taking its eye goal from SetShot() while a shot
 * is set. KeepInView() then stretches the offset through _backOff, testing points with the same
 * ViewProjection() that callers get, so it has to run after Follow() to fit the current frame.
 */
#include "platform/render/FollowCamera.h"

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
    // Exponential easing gives the same result however the time is split into frames: sharpness 4
    // over 0.25 s covers about 63% of the gap.
    const float t = 1.0f - std::exp(-sharpness * deltaSeconds);
    _focus += (target - _focus) * t;
    _eyeOffset += (eye - _eyeOffset) * t;
    // Back in the follow view, the follow's own pace returns once the eye is there.
    constexpr float Arrived = 0.05f;  // m
    if (!_shotOffset && glm::length(eye - _eyeOffset) < Arrived) _blendSharpness = 0.0f;
}

void FollowCamera::KeepInView(const std::vector<glm::vec3>& points, float aspect) {
    _backOff = 1.0f;
    if (points.empty()) return;
    constexpr float Margin = 0.9f;  // of the half picture, so a point is not on its very edge
    const auto fits = [&](float backOff) {
        _backOff = backOff;
        const glm::mat4 viewProjection = ViewProjection(aspect);
        for (const glm::vec3& point : points) {
            const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
            if (clip.w <= NearPlane || std::abs(clip.x) > Margin * clip.w || std::abs(clip.y) > Margin * clip.w) return false;
        }
        return true;
    };
    // Each probe leaves its factor in _backOff, so returning here keeps 1, and the return below
    // keeps 4.
    if (fits(1.0f)) return;
    constexpr float FarthestBackOff = 4.0f;
    float nearer = 1.0f, farther = FarthestBackOff;
    if (!fits(farther)) return;  // as far as the eye goes
    // Bisection keeps `farther` fitting and `nearer` not; 16 halvings narrow the gap of 3 to under
    // 0.0001.
    for (int step = 0; step < 16; ++step) {
        const float middle = (nearer + farther) * 0.5f;
        (fits(middle) ? farther : nearer) = middle;
    }
    // The last probe may have failed, so the known fitting factor is put back.
    _backOff = farther;
}

void FollowCamera::SetShot(std::optional<glm::vec3> shotEye, float blendSeconds) {
    // Repeating the current shot leaves its blend pace alone.
    if (shotEye == _shotOffset) return;
    _shotOffset = shotEye;
    // About 98% of the way in blendSeconds.
    _blendSharpness = blendSeconds > 0 ? 4.0f / blendSeconds : 0.0f;
}

glm::vec3 FollowCamera::FollowOffset() const { return eyeOffset; }

glm::vec3 FollowCamera::Position() const {
    // Until the first Follow(), _eyeOffset is zero and would put the eye on the looked-at point,
    // leaving lookAt no direction.
    return _focus + focusLift + (_hasFocus ? _eyeOffset : FollowOffset()) * _backOff;
}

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
    if (clip.w <= NearPlane * 0.5f) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // On 800 x 600 px, ndc (0.5, 0.5) lands at (600, 150).
    return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y);
}

}  // namespace dw::gl
