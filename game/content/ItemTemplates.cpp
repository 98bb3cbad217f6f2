/*
 * Registers the build step that makes an object a gold coin: its tag, its stack item type and its
 * look.
 */
#include "game/content/ItemTemplates.h"

#include "game/content/Look.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/resources/TemplateRegistry.h"

namespace dw {

void RegisterItemTemplates(TemplateRegistry& registry) {
    registry.Register("Gold", [](GameObject& root) {
        root.tag = "Item";
        root.AddComponent<StackItem>().data->type = "Gold";
        // The offset 0.035 is half the 0.07 height.
        AddLook(root, MeshShape::Cylinder, {0.3f, 0.07f, 0.3f}, "Gold", {0.98f, 0.78f, 0.16f}, {0.0f, 0.035f, 0.0f});
    });
}

}  // namespace dw
