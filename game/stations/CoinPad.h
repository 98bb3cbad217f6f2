#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class GameObject;
class OwnerController;
class PublishingService;
class StackController;
class UIImage;
class UIText;

// A pad that sells its next level coin by coin to the player standing on it: the price it shows,
// where the paid coins fly, the advert between the last coin and the rise, and who stands on it.
// The weapon generator's and the stations' upgrade pads are ones.
class CoinPad : public Component {
public:
    static constexpr double PaySeconds = 0.5;  // s to pay the whole price, whatever its size

    Ref<UIText> amountText;          // the gold still missing
    Ref<UIImage> fillImage;          // fraction of the price paid since Init, 0..1
    Ref<StackController> goldStack;  // where paid coins fly; never saved
    PublishingService* publishing = nullptr;  // the advert between payment and level-up

    int upgradeCost = 0;  // gold missing when the payment started; sets the pace

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

    OwnerController* Owner() const { return _owner.Get(); }
    // The player character behind a collider, when it is one.
    static OwnerController* PlayerOf(GameObject& other);

protected:
    Ref<OwnerController> _owner;  // the player while it stands on the pad
};

}  // namespace dw
