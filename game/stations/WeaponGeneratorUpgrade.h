#pragma once

#include "game/start/SaveData.h"
#include "game/stations/CoinPad.h"
#include "platform/observable/Event.h"
#include "platform/sequence/Sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class OwnerController;

// The pad beside the weapon generator that sells its next level. It takes the player's gold one
// coin per step; once the price is paid an interstitial advert is offered and, when it closes,
// OnLevelUp tells the generator to rise.
class WeaponGeneratorUpgrade : public CoinPad {
public:
    Event<> OnLevelUp;               // the template connects it to the generator's OnLevelUp

    // Called by the generator whenever its level has an upgrade left. Restarts the payment.
    void Init(std::shared_ptr<WeaponGeneratorData> data);
    // Takes no more coins until the next Init (the generator is between two levels).
    void StopPayment() { StopSequence(_receiveGold); }

    void OnValidate(std::vector<std::string>& errors) const override;

private:
    Sequence ReceiveGoldProgress();
    void PayOneCoin(OwnerController& owner);
    void ShowAmount();
    void AskForLevelUp();

    std::shared_ptr<WeaponGeneratorData> _data;  // the generator's record
    SequenceHandle _receiveGold;
};

}  // namespace dw
