/*
 * Fills a client from its saved record, counts deliveries off it and makes the payment. Init comes
 * first: it binds the record that AddToBaset and Pay need, and works out the step that
 * AddWeightToShip uses. A delivered item is offered to the basket, then counted off its row and
 * the record. Sinking is a separate call, so taking in goods does not move the boat by itself.
 */
#include "game/stations/ClientController.h"

#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/EmojiEffect.h"
#include "game/stations/OrderItemView.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"


namespace dw {

void ClientController::Init(std::shared_ptr<ClientData> record) {
    if (!record) {
        Log::Error("Client \"{}\": Init was given no record", gameObject().name);
        // A default record lets the rest of Init run without null checks.
        record = std::make_shared<ClientData>();
    }
    data = std::move(record);
    data->view = this;
    // The basket's record is the client record's own, so delivered goods are saved with the order.
    if (stack) stack->Init(std::shared_ptr<StackData>(data, &data->stack));

    _views.clear();
    int remaining = 0;
    for (const Product& product : data->orderList) {
        // Counted before the row is made, so a product whose row fails still adds to the sink
        // steps.
        remaining += product.amount;
        GameObject* row = itemViewTemplate.empty() ? nullptr : scene().Instantiate(itemViewTemplate, orderListParent.Get());
        OrderItemView* view = row ? row->GetComponent<OrderItemView>() : nullptr;
        if (!view) {
            Log::Error("Client \"{}\": \"{}\" is not an order row template; the {} row is not shown",
                       gameObject().name, itemViewTemplate, product.type);
            if (row) scene().Destroy(row);
            continue;
        }
        if (auto* rect = row->GetComponent<RectTransform>()) {
            // Spaced by rows made, not by product index, so a failed row leaves no gap; at 34 px
            // the third row sits at 68.
            rect->offset.y = rowSpacing * static_cast<float>(_views.size());
        }
        view->Init(product);
        _views.emplace_back(view);
    }
    // After all the order's sink steps a boat that started at rest lies at sinkLimit. An order
    // with nothing to deliver never sinks.
    _sinkValuePerItem = remaining > 0 ? (RestHeight - sinkLimit) / static_cast<float>(remaining) : 0.0f;
}

void ClientController::AddToBaset(const std::vector<StackItem*>& items) {
    if (!data) return;
    for (StackItem* item : items) {
        if (!item || !item->data) continue;
        // Copied because the item is handed over or destroyed before the type is last used.
        const std::string type = item->data->type;
        if (!stack || !stack->AddItem(item)) {
            // The basket is sized for the largest order; this is a broken template, not play.
            Log::Error("Client \"{}\": the basket refused a {}; it is counted and dropped", gameObject().name, type);
            scene().Destroy(&item->gameObject());
        }
        Product* product = nullptr;
        for (Product& p : data->orderList) {
            if (p.type == type) {
                product = &p;
                break;
            }
        }
        OrderItemView* view = nullptr;
        for (const Ref<OrderItemView>& v : _views) {
            if (v && v->Type() == type) {
                view = v.Get();
                break;
            }
        }
        // The row leads and the record copies its count: 3 becomes 2 in both. Without a row the
        // record is counted down itself.
        if (view) {
            view->Decrease();
            if (product) product->amount = view->GetItemCount();
        } else if (product) {
            --product->amount;
        }
    }
}

void ClientController::AddWeightToShip() {
    GameObject& hull = boat ? *boat : gameObject();
    // An order of 6 with the default limit sinks (0.44 - 0.2) / 6 = 0.04 m a step.
    const float target = hull.LocalPosition().y - _sinkValuePerItem;
    Ref<GameObject> ref = &hull;
    scene()
        .Tweens()
        .To<float>([ref] { return ref ? ref->LocalPosition().y : 0.0f; },
                   [ref](const float& y) {
                       if (!ref) return;
                       // The position is read afresh so that only the height changes, whatever
                       // moves the hull sideways meanwhile.
                       glm::vec3 at = ref->LocalPosition();
                       at.y = y;
                       ref->SetLocalPosition(at);
                   },
                   target, sinkDuration)
        .SetLink(hull);
}

// The caller gets fewer coins than paymentGold if the template fails, and none without a record or
// when the amount is 0 or less.
std::vector<StackItem*> ClientController::Pay() {
    std::vector<StackItem*> coins;
    if (!data) return coins;
    const glm::vec3 position = gameObject().Position();
    for (int i = 0; i < data->paymentGold; ++i) {
        GameObject* object = scene().Instantiate("Gold");
        StackItem* coin = object ? object->GetComponent<StackItem>() : nullptr;
        if (!coin) {
            Log::Error("Client \"{}\": no \"Gold\" item template; the payment is lost", gameObject().name);
            if (object) scene().Destroy(object);
            break;
        }
        object->SetPosition(position);
        auto record = std::make_shared<StackItemData>();
        record->type = "Gold";
        coin->data = std::move(record);
        coins.push_back(coin);
    }
    return coins;
}

void ClientController::PlayOrderCompleteEffect() {
    if (orderCompletedEmoji) orderCompletedEmoji->Play();
}

}  // namespace dw
