#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class EmojiEffect;
class GameObject;
class OrderItemView;
class StackController;
class StackItem;

// A client waiting in a store's queue in its boat: its order rows, the basket of goods handed
// over so far, and a boat that settles lower in the water with each item received.
class ClientController : public Component {
public:
    static constexpr float RestHeight = 0.44f;  // m, the boat's height while it waits, before any load

    std::shared_ptr<ClientData> data;
    Ref<GameObject> orderListParent;   // order rows are made under it, one per product
    std::string itemViewTemplate;      // resource path of the order row template
    float rowSpacing = 34.0f;          // px between two order rows on the canvas
    Ref<StackController> stack;        // the basket
    Ref<GameObject> boat;              // the hull that sinks; its local height starts at RestHeight

    float sinkLimit = 0.2f;       // m, the boat's height once the whole order is aboard
    float sinkDuration = 0.25f;   // s, each sink step
    Ref<EmojiEffect> orderCompletedEmoji;

    void Init(std::shared_ptr<ClientData> record);
    // Puts each item into the basket and counts it off the first order row of its type.
    void AddToBaset(const std::vector<StackItem*>& items);
    // One sink step; the template runs it once per item that lands in the basket.
    void AddWeightToShip();
    // The client's payment: paymentGold new "Gold" coins at the client's position, in no stack.
    std::vector<StackItem*> Pay();
    void PlayOrderCompleteEffect();

    const std::vector<Ref<OrderItemView>>& Views() const { return _views; }
    float SinkValuePerItem() const { return _sinkValuePerItem; }

private:
    std::vector<Ref<OrderItemView>> _views;  // in product order
    float _sinkValuePerItem = 0.0f;          // m the boat sinks per item received
};

}  // namespace dw
