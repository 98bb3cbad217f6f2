#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"

#include <memory>

namespace dw {

class StackItem;

// Drops one loose item at a point; a collector of its type sweeps it up if its pattern is
// collectable.
class GenerateItem : public Component {
public:
    static constexpr float DropHeight = 0.2f;  // m above the point

    std::shared_ptr<StackItemData> itemData = std::make_shared<StackItemData>();  // the pattern
    Ref<GameObject> parent;                                                        // where the item is made

    // The new item, or nullptr when its type has no template.
    StackItem* Do(GameObject* targetPoint);
};

}  // namespace dw
