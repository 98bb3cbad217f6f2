#include "platform/render/SceneSize.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace dw {

glm::ivec2 SceneSize(glm::ivec2 drawable, float renderScale, bool software) {
    constexpr float Smallest = 0.25f;
    float scale = std::clamp(renderScale, Smallest, 1.0f);
    const double pixels = std::max(0.0, static_cast<double>(drawable.x)) * std::max(0.0, static_cast<double>(drawable.y));
    if (software && pixels * scale * scale > SoftwareSceneMostPixels) {
        // Worked out in double so that 1920x1080 comes to 768x432 exactly, not a pixel short.
        scale = std::max(Smallest, static_cast<float>(std::sqrt(SoftwareSceneMostPixels / pixels)));
    }
    return glm::max(glm::ivec2(glm::vec2(drawable) * scale), glm::ivec2(1));
}

}  // namespace dw
