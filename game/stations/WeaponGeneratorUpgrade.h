#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/sequence/Sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class GameObject;
class OwnerController;
class PublishingService;
class StackController;
class UIImage;
class UIText;

// The pad beside the weapon generator that sells its next level. It takes the player's gold one
// coin per step; once the price is paid an interstitial advert is offered and, when it closes,
// OnLevelUp tells the generator to rise.
class WeaponGeneratorUpgrade : public Component {
public:
    static constexpr double PaySeconds = 0.5;  // s to pay the whole price, whatever its size

    Ref<UIText> amountText;          // the gold still missing
    Ref<UIImage> fillImage;          // fraction of the price paid since Init, 0..1
    Ref<StackController> goldStack;  // where paid coins fly; never saved
    PublishingService* publishing = nullptr;  // the advert between payment and level-up
    Event<> OnLevelUp;               // the template connects it to the generator's OnLevelUp

    int upgradeCost = 0;  // gold missing when the point was initialised; sets the pace

    // Called by the generator whenever its level has an upgrade left. Restarts the payment.
    void Init(std::shared_ptr<WeaponGeneratorData> data);
    // Takes no more coins until the next Init (the generator is between two levels).
    void StopPayment() { StopSequence(_receiveGold); }

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    OwnerController* Owner() const { return _owner.Get(); }

private:
    Sequence ReceiveGoldProgress();
    void PayOneCoin(OwnerController& owner);
    void ShowAmount();
    void AskForLevelUp();
    static OwnerController* PlayerOf(GameObject& other);

    Ref<OwnerController> _owner;                // the player while it stands on the point
    std::shared_ptr<WeaponGeneratorData> _data;  // the generator's record
    SequenceHandle _receiveGold;
};

}  // namespace dw
