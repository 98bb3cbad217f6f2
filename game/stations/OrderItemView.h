#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>

namespace dw {

class GameObject;
class UIImage;
class UIText;

// One order row: the item's icon, how many are still missing, and a done mark once none is.
// Also shows a price (a "Gold" product) at the crew-hiring platform.
class OrderItemView : public Component {
public:
    static constexpr const char* IconPathPrefix = "OrderIcons/";

    Ref<UIText> amountText;  // the remaining amount, shown while above 0
    Ref<UIImage> iconImage;
    Ref<GameObject> doneImage;  // shown exactly when nothing is missing

    void Init(const Product& order);
    // One item arrived: one fewer missing.
    void Decrease();
    void UpdateView();
    int GetItemCount() const { return _order.amount; }
    const std::string& Type() const { return _order.type; }

private:
    // The row's own copy: a client's order list drops finished products, so a row cannot point
    // into it. The client writes each decrease back into its record at once.
    Product _order;
};

}  // namespace dw
