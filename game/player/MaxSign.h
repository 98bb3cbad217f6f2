#pragma once

#include "platform/core/Component.h"

namespace dw {

class StackController;

// A marker that is visible exactly while a stack is full (counting items still in flight).
class MaxSign : public Component {
public:
    Ref<StackController> stack;  // the stack it watches
    Ref<GameObject> signObject;  // the sign

    void Start() override;
    // Connected to the watched stack's item-landed and item-removed events.
    void Refresh();
};

}  // namespace dw
