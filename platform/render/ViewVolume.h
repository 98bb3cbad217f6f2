#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace dw {

// A box in a mesh's own space, before its model matrix places it.
struct MeshBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// What a pass can draw into: the clip volume of its view-projection (the camera's, mirror and
// all, or the sun's box). A draw call costs software GL every vertex of every instance whether
// or not a pixel comes of it, so what lies wholly outside is left out of the pass.
class ViewVolume {
public:
    explicit ViewVolume(const glm::mat4& viewProjection) : _viewProjection(viewProjection) {}

    // Whether the box, placed by `model`, lies wholly on the far side of one of the six clip
    // planes, so no part of it can reach the target. Never true for a box that reaches inside,
    // however little: only such a box is certain to put no pixel there.
    bool Excludes(const glm::mat4& model, const MeshBounds& bounds) const;

private:
    glm::mat4 _viewProjection;
};

}  // namespace dw
