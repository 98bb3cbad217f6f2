#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <glm/vec3.hpp>

#include <memory>

namespace dw {

enum class MeshShape { Box, Cylinder, Sphere, Cone, Plane, Capsule };

// What an object looks like: a procedural mesh of a size, in a material. Plain state that the
// front end draws; headless runs keep it and never look at it.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};     // m, the mesh's extent before the object's scale
    glm::vec3 offset{0.0f};   // m, the mesh's centre in the object's space
    std::shared_ptr<Material> sharedMaterial;
    bool visible = true;
    // Off for what nothing can stand in the shadow of, such as a deck on the water: the sea
    // takes no shadows, and a floor's shadow falls only below itself.
    bool castShadows = true;
};

}  // namespace dw
