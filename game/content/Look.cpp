#include "game/content/Look.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <map>
#include <memory>

namespace dw {
namespace {

// A scene's shared materials: another game's scene (a test's, the match's) makes its own, in
// its own colours.
struct LookMaterials {
    std::map<std::string, std::shared_ptr<Material>> byName;
};

}  // namespace

MeshRenderer& AddLook(GameObject& object, MeshShape shape, glm::vec3 size, const std::string& materialName,
                      glm::vec3 color, glm::vec3 offset) {
    auto& material = object.GetScene().Local<LookMaterials>().byName[materialName];
    if (!material) material = std::make_shared<Material>(materialName, glm::vec4(color, 1.0f));
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.shape = shape;
    renderer.size = size;
    renderer.offset = offset;
    renderer.sharedMaterial = material;
    return renderer;
}

}  // namespace dw
