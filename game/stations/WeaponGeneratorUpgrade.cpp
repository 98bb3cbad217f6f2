/*
 * Sells the generator's next level for gold, counting directly in the generator's record. Init
 * takes the remaining price and starts a sequence that takes a coin per step while the player
 * stands on the pad. When the price reaches 0 an advert is requested, and its callback raises
 * OnLevelUp.
 */
#include "game/stations/WeaponGeneratorUpgrade.h"

#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <spdlog/fmt/fmt.h>

#include <string>

namespace dw {

void WeaponGeneratorUpgrade::Init(std::shared_ptr<WeaponGeneratorData> data) {
    if (!data) {
        Log::Error("Weapon generator upgrade \"{}\": Init was given no record; it sells nothing", gameObject().name);
        return;
    }
    _data = std::move(data);
    // Paid coins are never saved as items: the pile always starts empty.
    if (StackController* coins = goldStack.Get()) coins->Init(std::make_shared<StackData>());
    // This is what remains to be paid, not the full price. After a load with 60 of 100 left, the
    // bar starts empty and covers those 60.
    upgradeCost = _data->unlockGoldAmount;
    ShowAmount();
    StopSequence(_receiveGold);
    // A price of 0 has nothing left to pay (the generator asks for that level-up itself) and
    // would make every step last for ever.
    if (upgradeCost > 0) _receiveGold = StartSequence(ReceiveGoldProgress());
}

// The step is sized so that the whole remaining price takes PaySeconds: 50 coins take a fiftieth
// of it each. The loop keeps running without a player, so payment resumes when one returns.
Sequence WeaponGeneratorUpgrade::ReceiveGoldProgress() {
    while (true) {
        co_await Wait(PaySeconds / static_cast<double>(upgradeCost));
        OwnerController* owner = _owner.Get();
        // The price check stops further coins while the advert is open, since the loop is still
        // running then.
        if (owner && _data->unlockGoldAmount > 0) PayOneCoin(*owner);
    }
}

void WeaponGeneratorUpgrade::PayOneCoin(OwnerController& owner) {
    StackItem* coin = owner.TakeGold();
    if (!coin) return;
    // The record counts the coin at once, so a save mid-payment keeps it.
    --_data->unlockGoldAmount;
    StackController* coins = goldStack.Get();
    if (!coins || !coins->AddItem(coin)) {
        // The player's counter has already dropped; the coin counts without a pile to land on.
        scene().Destroy(&coin->gameObject());
    }
    ShowAmount();
    if (_data->unlockGoldAmount > 0) return;
    if (coins) coins->Clear();
    AskForLevelUp();
}

// The price in the record is already 0 here. If the game is saved and closed before the advert
// ends, the generator finds the level paid at the next load and rises then.
void WeaponGeneratorUpgrade::AskForLevelUp() {
    if (!publishing) {
        Log::Error("Weapon generator upgrade \"{}\": no publishing service; the level rises without an advert",
                   gameObject().name);
        OnLevelUp.Raise();
        return;
    }
    // The pad may be destroyed while the advert is showing, so the callback checks that it still
    // exists.
    Ref<WeaponGeneratorUpgrade> self = this;
    publishing->ShowInterstitial(
        [self] {
            if (WeaponGeneratorUpgrade* point = self.Get()) point->OnLevelUp.Raise();
        },
        -1.0f, false);
}

void WeaponGeneratorUpgrade::ShowAmount() {
    const int missing = _data ? _data->unlockGoldAmount : 0;
    if (UIText* text = amountText.Get()) text->text = std::to_string(missing);
    if (UIImage* fill = fillImage.Get()) {
        // With a cost of 60 and 45 missing the bar shows 0.25. A cost of 0 counts as full, which
        // also avoids dividing by zero.
        fill->fillAmount = upgradeCost > 0 ? 1.0f - static_cast<float>(missing) / static_cast<float>(upgradeCost) : 1.0f;
    }
}

// Crew share the "Player" tag, so the OwnerController is what singles out the one who can pay.
OwnerController* WeaponGeneratorUpgrade::PlayerOf(GameObject& other) {
    if (other.tag != "Player") return nullptr;
    return other.GetComponent<OwnerController>();
}

void WeaponGeneratorUpgrade::OnTriggerEnter(GameObject& other) {
    if (OwnerController* player = PlayerOf(other)) _owner = player;
}

void WeaponGeneratorUpgrade::OnTriggerExit(GameObject& other) {
    if (PlayerOf(other)) _owner = nullptr;
}

void WeaponGeneratorUpgrade::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    if (!amountText) errors.push_back(fmt::format("WeaponGeneratorUpgrade on \"{}\": amountText is not set", name));
    if (!goldStack) errors.push_back(fmt::format("WeaponGeneratorUpgrade on \"{}\": goldStack is not set", name));
    if (!publishing) {
        errors.push_back(fmt::format("WeaponGeneratorUpgrade on \"{}\": publishing is not set; no advert is offered", name));
    }
}

}  // namespace dw
