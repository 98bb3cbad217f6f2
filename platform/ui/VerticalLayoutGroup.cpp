/*
 * Stacks an object's active children downwards from its own origin by writing their local
 * positions, and measures the height of the same stack without moving anything.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace dw {

void VerticalLayoutGroup::Rebuild() {
    float top = 0.0f;
    bool first = true;
    for (const auto& child : gameObject().Children()) {
        if (!child->ActiveSelf() || child->IsPendingDestroy()) continue;
        const auto* rect = child->GetComponent<RectTransform>();
        if (!rect) continue;
        if (!first) top += spacing;
        first = false;
        // The position is the child's centre, y up: heights 30 and 20 with spacing 5 give -15 and
        // -45.
        child->SetLocalPosition({0.0f, -(top + rect->size.y * 0.5f), child->LocalPosition().z});
        top += rect->size.y;
    }
}

float VerticalLayoutGroup::ContentHeight() const {
    float height = 0.0f;
    bool first = true;
    for (const auto& child : gameObject().Children()) {
        // Must skip the same children as Rebuild, or the height would not match the layout.
        const bool laidOut = child->ActiveSelf() && !child->IsPendingDestroy();
        const auto* rect = laidOut ? child->GetComponent<RectTransform>() : nullptr;
        if (!rect) continue;
        height += rect->size.y + (first ? 0.0f : spacing);
        first = false;
    }
    return height;
}

}  // namespace dw
