#pragma once

#include "platform/core/Component.h"

namespace dw {

class StackItem;

// Shows, hides or destroys an item on request; the scene connects these to events such as a
// stack's item-landed event or a death event with the dead object.
class ItemVisibilityController : public Component {
public:
    void HideItem(StackItem* item);
    void ShowItem(StackItem* item);
    void KillItem(StackItem* item);
    void HideItem(GameObject* item);
    void ShowItem(GameObject* item);
    void KillItem(GameObject* item);
};

}  // namespace dw
