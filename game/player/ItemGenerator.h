#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"

#include <memory>

namespace dw {

// Gives the player a gold coin made from its pattern; every coin it makes shares that one
// record. The scene connects GenerateItem to the event that should pay out.
class ItemGenerator : public Component {
public:
    std::shared_ptr<StackItemData> itemData = std::make_shared<StackItemData>();  // pattern and record

    void GenerateItem();
};

}  // namespace dw
