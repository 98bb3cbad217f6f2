#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dw {

class StackController;

// Drops a whole pile at a point: a new stack object, then its items flying into it from there.
class GenerateStack : public Component {
public:
    static constexpr float DropHeight = 0.2f;  // m above the point

    std::shared_ptr<StackItemData> itemData = std::make_shared<StackItemData>();  // pattern of each item
    Ref<GameObject> parent;          // where the pile and its items are made
    std::string itemStackTemplate;   // resource path of an object carrying a StackController
    int32_t itemAmount = 0;          // items in the pile

    // The new pile, or nullptr when a template is missing.
    StackController* Do(GameObject* targetPoint);
};

}  // namespace dw
