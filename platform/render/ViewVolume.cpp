#include "platform/render/ViewVolume.h"

#include <glm/vec4.hpp>

#include <cmath>
#include <initializer_list>

namespace dw {
namespace {

// The box is grown by this share of its size before the test, so that the shader's own
// rounding of the same product never draws what was judged outside.
constexpr float Margin = 0.01f;

}  // namespace

bool ViewVolume::Excludes(const glm::mat4& model, const MeshBounds& bounds) const {
    // In clip space the box is its centre plus or minus three edge vectors, and each clip plane
    // is a linear test (w + x >= 0, w - x >= 0, ...), so its largest value over the box is its
    // value at the centre plus the sizes of its values along the edges.
    const glm::mat4 toClip = _viewProjection * model;
    const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
    const glm::vec3 half = (bounds.max - bounds.min) * (0.5f + Margin);
    const glm::vec4 c = toClip * glm::vec4(centre, 1.0f);
    const glm::vec4 edges[3] = {toClip[0] * half.x, toClip[1] * half.y, toClip[2] * half.z};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {1.0f, -1.0f}) {
            float reach = c.w + side * c[axis];
            for (const glm::vec4& edge : edges) reach += std::abs(edge.w + side * edge[axis]);
            if (reach < 0.0f) return true;
        }
    }
    return false;
}

}  // namespace dw
