#include "game/content/TemplateParts.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"

namespace dw {

GameObject& AddPart(GameObject& owner, const std::string& name, glm::vec3 position) {
    GameObject& object = owner.GetScene().CreateObject(name, &owner);
    object.SetLocalPosition(position);
    return object;
}

Collider& AddTrigger(GameObject& object, glm::vec2 size, glm::vec3 center) {
    auto& trigger = object.AddComponent<Collider>();
    trigger.shape = Collider::Shape::Box;
    trigger.size = size;
    trigger.center = center;
    trigger.isTrigger = true;
    return trigger;
}

RectTransform& Place(GameObject& object, glm::vec2 size, glm::vec2 offset) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.size = size;
    rect.offset = offset;
    return rect;
}

}  // namespace dw
