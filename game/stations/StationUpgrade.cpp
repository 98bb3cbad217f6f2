#include "game/stations/StationUpgrade.h"

#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <exception>
#include <string>

namespace dw {

void StationUpgrade::Init(std::shared_ptr<StationUpgradeData> data) {
    if (!data) {
        Log::Error("Station upgrade \"{}\": Init was given no record; it sells nothing", gameObject().name);
        return;
    }
    _data = std::move(data);
    _levelUpAsked = false;
    ++_payment;
    const int top = static_cast<int>(tiers.size());
    _data->level = std::clamp(_data->level, 0, top);
    if (applyLevel) applyLevel(_data->level);
    if (StackController* coins = goldStack.Get()) coins->Init(std::make_shared<StackData>());
    StopSequence(_receiveGold);
    if (AtTop()) {
        _data->unlockGoldAmount = 0;
        if (GameObject* shown = pad.Get()) shown->SetActive(false);
        ShowAmount();
        return;
    }
    if (GameObject* shown = pad.Get()) shown->SetActive(true);
    // A save made after the last coin and before the advert closed: the tier is paid for.
    if (_data->unlockGoldAmount <= 0) {
        OnLevelUp();
        return;
    }
    upgradeCost = _data->unlockGoldAmount;
    ShowAmount();
    _receiveGold = StartSequence(ReceiveGoldProgress());
}

Sequence StationUpgrade::ReceiveGoldProgress() {
    // Prices run to thousands of coins: a frame pays as many as its share of PaySeconds, so
    // the whole price still goes in about PaySeconds, one coin at a time.
    double owed = 0;
    const int payment = _payment;  // a rise starts a payment of its own
    while (true) {
        co_await NextFrame();
        OwnerController* owner = _owner.Get();
        if (!owner || !_data || _data->unlockGoldAmount <= 0) {
            owed = 0;
            // Most frames nobody stands here: the runner asks in this sequence's turn each
            // frame, as the top of the loop would, without resuming it.
            co_await Until([this] { return _owner.Get() && _data && _data->unlockGoldAmount > 0; });
            owner = _owner.Get();
        }
        owed += static_cast<double>(time().deltaTime) * static_cast<double>(upgradeCost) / PaySeconds;
        for (; owed >= 1.0 && _owner.Get() && _data->unlockGoldAmount > 0 && !_levelUpAsked && payment == _payment;
             owed -= 1.0) {
            if (!PayOneCoin(*owner)) {
                owed = 0;
                break;
            }
        }
    }
}

bool StationUpgrade::PayOneCoin(OwnerController& owner) {
    StackItem* coin = owner.TakeGold();
    if (!coin) return false;
    // The record counts the coin at once, so a save mid-payment keeps it.
    --_data->unlockGoldAmount;
    StackController* coins = goldStack.Get();
    if (!coins || !coins->AddItem(coin)) scene().Destroy(&coin->gameObject());
    ShowAmount();
    if (_data->unlockGoldAmount > 0) return true;
    if (coins) coins->Clear();
    AskForLevelUp();
    return true;
}

void StationUpgrade::AskForLevelUp() {
    _levelUpAsked = true;
    if (!publishing) {
        OnLevelUp();
        return;
    }
    Ref<StationUpgrade> self = this;
    publishing->ShowInterstitial(
        [self] {
            if (StationUpgrade* point = self.Get()) point->OnLevelUp();
        },
        -1.0f, false);
}

void StationUpgrade::OnLevelUp() {
    if (!_data || AtTop()) return;
    _data->level += 1;
    _data->unlockGoldAmount = AtTop() ? 0 : tiers[static_cast<size_t>(_data->level)].price;
    Init(_data);
    if (onRise) onRise(*_data);
    if (dataManager) {
        try {
            dataManager->SaveToPrefs();
        } catch (const std::exception& e) {
            // The state stays staged in the store; the next save writes it.
            Log::Error("Saving after the upgrade of slot {} failed: {}", _data->slotID, e.what());
        }
    }
}

void StationUpgrade::ShowAmount() {
    const int missing = _data ? _data->unlockGoldAmount : 0;
    if (UIText* text = amountText.Get()) text->text = std::to_string(missing);
    if (UIText* text = levelText.Get()) {
        const int shown = (_data ? _data->level : 0) + 1;
        text->text = AtTop() ? fmt::format("L.{} MAX", shown) : fmt::format("L.{} UPGRADE", shown);
    }
    if (UIImage* fill = fillImage.Get()) {
        fill->fillAmount = upgradeCost > 0 ? 1.0f - static_cast<float>(missing) / static_cast<float>(upgradeCost) : 1.0f;
    }
}

void StationUpgrade::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    if (!amountText) errors.push_back(fmt::format("StationUpgrade on \"{}\": amountText is not set", name));
    if (!goldStack) errors.push_back(fmt::format("StationUpgrade on \"{}\": goldStack is not set", name));
    if (tiers.empty()) errors.push_back(fmt::format("StationUpgrade on \"{}\": no tiers to sell", name));
}

}  // namespace dw
