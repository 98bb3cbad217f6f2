#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"

#include <memory>

namespace dw {

// Anything a stack can hold: a good, a coin, a weapon box, a waiting client, a crew offer.
class StackItem : public Component {
public:
    std::shared_ptr<StackItemData> data = std::make_shared<StackItemData>();  // kept in the holding stack's record
    Event<> OnStacked;  // a stack took the item for the first time since it was last released

    // Called by stacks only: a stack takes the item / lets it go.
    void Receive();
    void Release();
};

}  // namespace dw
