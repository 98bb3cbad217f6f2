#include "platform/render/gl/FollowCamera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>

namespace dw::gl {
namespace {
constexpr float NearPlane = 0.3f;  // m
constexpr float FarPlane = 500.0f; // m
}  // namespace

void FollowCamera::Follow(glm::vec3 target, float deltaSeconds, bool snap) {
    if (!_hasFocus || snap) {
        _focus = target;
        _hasFocus = true;
        return;
    }
    const float t = 1.0f - std::exp(-followSharpness * deltaSeconds);
    _focus += (target - _focus) * t;
}

glm::vec3 FollowCamera::Position() const {
    const float pitch = glm::radians(pitchDegrees);
    return _focus + focusLift + glm::vec3(0.0f, std::sin(pitch), -std::cos(pitch)) * distance;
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
    return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y);
}

}  // namespace dw::gl
