/*
 * Keeps an order row's own count and redraws the row from it after Init and each Decrease.
 */
#include "game/stations/OrderItemView.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <string>

namespace dw {

void OrderItemView::Init(const Product& order) {
    _order = order;
    if (iconImage) iconImage->sprite = IconPathPrefix + _order.type;
    UpdateView();
}

void OrderItemView::Decrease() {
    --_order.amount;
    UpdateView();
}

void OrderItemView::UpdateView() {
    if (amountText) {
        amountText->text = std::to_string(_order.amount);
        // At 0 the number gives way to the done mark; below 0 neither shows.
        amountText->gameObject().SetActive(_order.amount > 0);
    }
    if (doneImage) doneImage->SetActive(_order.amount == 0);
}

}  // namespace dw
