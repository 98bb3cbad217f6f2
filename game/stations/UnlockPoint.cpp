#include "game/stations/UnlockPoint.h"

#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <exception>
#include <string>

namespace dw {

namespace {

// "FishFactory" shows the icon "Fish"; "CrewHR" keeps its name.
std::string IconName(std::string key) {
    static const std::string Factory = "Factory";
    for (size_t at = key.find(Factory); at != std::string::npos; at = key.find(Factory, at)) key.erase(at, Factory.size());
    return key;
}

}  // namespace

std::string UnlockPoint::StationName(const std::string& key) {
    static const std::pair<const char*, const char*> Names[] = {
        {"Store", "Store"},           {"FishFactory", "Fish factory"},   {"WoodFactory", "Wood factory"},
        {"MetalFactory", "Metal factory"}, {"CrewHR", "Crew hire"},    {"WeaponGenerator", "Weapons"},
        {"BattleTrigger", "Battle"},
    };
    for (const auto& [k, name] : Names) {
        if (key == k) return name;
    }
    return IconName(key);
}

std::string UnlockPoint::StationIcon(const std::string& key) {
    // Stations without an item of their own show what they deal in.
    if (key == "Store") return std::string(IconPath) + "Gold";
    if (key == "WeaponGenerator") return std::string(IconPath) + "WeaponBox";
    if (key == "BattleTrigger") return "Icons/Trophy";
    return IconPath + IconName(key);
}

void UnlockPoint::Init(std::shared_ptr<UnlockPointData> itemData) {
    if (!itemData) {
        Log::Error("Unlock point \"{}\": Init was given no record; it will not sell its slot", gameObject().name);
        return;
    }
    data = std::move(itemData);
    // A hand-edited or damaged save could break 0 <= paid <= price; a payment past the price
    // counts as paid in full, so the player loses nothing.
    if (data->unlockGoldAmount < 0 || data->paidAmount < 0 || data->paidAmount > data->unlockGoldAmount) {
        Log::Error("Unlock point \"{}\" in slot {}: {} paid of a price of {} is impossible; taken as paid within the price",
                   data->unlockItemKey, data->slotID, data->paidAmount, data->unlockGoldAmount);
        data->unlockGoldAmount = std::max(data->unlockGoldAmount, 0);
        data->paidAmount = std::clamp(data->paidAmount, 0, data->unlockGoldAmount);
    }
    // Paid coins are never saved as items: the pile always starts empty.
    if (StackController* coins = stack.Get()) coins->Init(std::make_shared<StackData>());

    needGoldAmount = data->unlockGoldAmount - data->paidAmount;
    if (GameObject* price = textParent.Get()) price->SetActive(!data->rewarded);
    if (GameObject* badge = rewardedObject.Get()) badge->SetActive(data->rewarded);
    if (UIText* name = stationName.Get()) name->text = StationName(data->unlockItemKey);
    if (UIImage* icon = stationIcon.Get()) icon->sprite = StationIcon(data->unlockItemKey);
    RefreshView();
    StartProgresses();

    if (data->rewarded) {
        if (VirtualCamera* camera = focusCamera.Get()) camera->gameObject().SetActive(false);
        if (UIImage* icon = itemImage.Get()) icon->sprite = IconPath + IconName(data->unlockItemKey);
    } else {
        // A new point holds the camera for a moment, even while the game's clock is slowed.
        Ref<VirtualCamera> camera = focusCamera;
        _cameraTween = scene().Tweens().DelayedCall(
            CameraHoldSeconds,
            [camera] {
                if (VirtualCamera* c = camera.Get()) c->gameObject().SetActive(false);
            },
            true);
        _cameraTween.SetLink(gameObject());
    }
}

void UnlockPoint::RefreshView() {
    if (UIText* text = resourcesText.Get()) text->text = std::to_string(needGoldAmount);
    if (!data) return;
    _targetFillAmount = data->unlockGoldAmount > 0
                            ? static_cast<float>(data->paidAmount) / static_cast<float>(data->unlockGoldAmount)
                            : 1.0f;
}

void UnlockPoint::DecreaseViewText() {
    --needGoldAmount;
    RefreshView();
}

void UnlockPoint::StartProgresses() {
    StopSequence(_paymentProgress);
    StopSequence(_fillProgress);
    _paymentProgress = StartSequence(data->rewarded ? RewardedProgress() : UnlockProgress());
    _fillProgress = StartSequence(DoFill());
}

Sequence UnlockPoint::UnlockProgress() {
    // One coin per step, so the whole price takes itemDeliveryDelay whatever its size (a step
    // shorter than a frame still waits for the next frame).
    while (data->paidAmount < data->unlockGoldAmount) {
        co_await Wait(itemDeliveryDelay.Value() / static_cast<float>(data->unlockGoldAmount));
        if (OwnerController* owner = _owner.Get()) PayOneCoin(*owner);
    }
    co_await Wait(OpenDelay);
    Unlock();
}

void UnlockPoint::PayOneCoin(OwnerController& owner) {
    StackItem* coin = owner.TakeGold();
    if (!coin) return;
    StackController* coins = stack.Get();
    const bool stacked = coins && coins->AddItem(coin);
    ++data->paidAmount;
    if (stacked) return;
    // The player's counter has already dropped, so the coin counts even without a pile to land on.
    Log::Error("Unlock point \"{}\" in slot {}: its coin pile is missing or full; the coin is counted at once",
               data->unlockItemKey, data->slotID);
    scene().Destroy(&coin->gameObject());
    DecreaseViewText();
}

Sequence UnlockPoint::RewardedProgress() {
    _standTime = 0.0f;
    while (true) {
        _targetFillAmount = _standTime;
        co_await Wait(StandStep);
        if (!_owner) {
            _standTime = 0.0f;
            continue;
        }
        // Summed in single precision the tenth step lands just above 1, so ten steps on the
        // point ask for the advert.
        _standTime += static_cast<float>(StandStep);
        if (_standTime >= 1.0f) {
            _targetFillAmount = 1.0f;
            AskForAdvert();
            co_return;
        }
    }
}

void UnlockPoint::AskForAdvert() {
    if (!publishing) {
        Log::Error("Unlock point \"{}\" in slot {}: no publishing service, so no advert can open it",
                   data->unlockItemKey, data->slotID);
        OnAdvertClosed(false);
        return;
    }
    Ref<UnlockPoint> self = this;
    publishing->ShowRewarded([self](RewardedResult result) {
        UnlockPoint* point = self.Get();
        if (!point) return;
        // With no advert to be had (no network on a desktop) the point must not hold the
        // raft: it opens without one.
        if (result == RewardedResult::Unavailable && point->data) {
            Log::Info("No rewarded advert can be had: the \"{}\" point in slot {} opens without one",
                      point->data->unlockItemKey, point->data->slotID);
        }
        point->OnAdvertClosed(result != RewardedResult::Closed);
    });
}

void UnlockPoint::OnAdvertClosed(bool success) {
    if (_unlocked) return;
    if (success) {
        Unlock();
        return;
    }
    // One more second on the point before the next advert is asked for.
    _standTime = 0.0f;
    if (_inBattle || gameObject().IsPendingDestroy()) return;  // the battle's end starts it again
    StopSequence(_paymentProgress);
    _paymentProgress = StartSequence(RewardedProgress());
}

Sequence UnlockPoint::DoFill() {
    // Climbs in steps towards the target and drops to it at once when the target falls below.
    while (true) {
        if (UIImage* fill = fillImage.Get()) {
            fill->fillAmount += fillAmount;
            if (fill->fillAmount >= _targetFillAmount) fill->fillAmount = _targetFillAmount;
        }
        co_await Wait(fillInterval);
    }
}

void UnlockPoint::Unlock() {
    if (_unlocked || !data) return;
    _unlocked = true;
    if (dataManager) {
        // The station's record is made and the point's record dropped in the same step.
        dataManager->CreateData(data->unlockItemKey, data->slotID);
        std::erase(dataManager->unlockPoint->list, data);
    } else {
        Log::Error("Unlock point \"{}\" in slot {} has no data manager: nothing is built or saved",
                   data->unlockItemKey, data->slotID);
    }
    if (onUnlock) onUnlock->Raise(data->slotID);
    _cameraTween.Kill(false);
    if (dataManager) {
        try {
            dataManager->SaveToPrefs();
        } catch (const std::exception& e) {
            // The state stays staged in the store; the next save writes it.
            Log::Error("Saving after the unlock of slot {} failed: {}", data->slotID, e.what());
        }
    }
    scene().Destroy(&gameObject());
}

void UnlockPoint::OnBattleStart() {
    _inBattle = true;
    StopSequence(_paymentProgress);
    StopSequence(_fillProgress);
    if (Canvas* view = canvas.Get()) view->SetEnabled(false);
}

void UnlockPoint::OnBattleEnd() {
    _inBattle = false;
    if (!data || _unlocked) return;
    StartProgresses();
    if (Canvas* view = canvas.Get()) view->SetEnabled(true);
}

OwnerController* UnlockPoint::PlayerOf(GameObject& other) {
    if (other.tag != "Player") return nullptr;
    return other.GetComponent<OwnerController>();
}

void UnlockPoint::OnTriggerEnter(GameObject& other) {
    OwnerController* player = PlayerOf(other);
    if (!player) return;
    _owner = player;
    if (ownerTriggerEvent) ownerTriggerEvent->Raise();
    const bool rewarded = data && data->rewarded;
    const bool canPay = player->gold && player->gold->Value() > 0;
    if (!rewarded && !canPay) return;
    ScaleBackgrounds(targetScale);
}

void UnlockPoint::OnTriggerExit(GameObject& other) {
    if (!PlayerOf(other)) return;
    _owner = nullptr;
    ScaleBackgrounds(glm::vec3(RestScale));
}

void UnlockPoint::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    auto require = [&](bool present, const char* field, const char* why) {
        if (!present) errors.push_back(fmt::format("UnlockPoint on \"{}\": {} is not set; {}", name, field, why));
    };
    require(static_cast<bool>(dataManager), "dataManager", "a paid point cannot build its station or save");
    require(static_cast<bool>(stack), "stack", "paid coins have nowhere to land and the price text never drops");
    require(static_cast<bool>(resourcesText), "resourcesText", "the price is not shown");
    require(static_cast<bool>(fillImage), "fillImage", "progress is not shown");
    require(static_cast<bool>(canvas), "canvas", "the point cannot hide during battles");
    require(publishing != nullptr, "publishing", "a rewarded point can never open");
}

void UnlockPoint::ScaleBackgrounds(glm::vec3 to) {
    // A new animation replaces one still running, so a quick step on and off settles at rest.
    for (TweenHandle& tween : _backgroundTweens) tween.Kill();
    _backgroundTweens.clear();
    TweenManager& tweens = scene().Tweens();
    for (const Ref<GameObject>& image : backgroundImages) {
        GameObject* object = image.Get();
        if (!object) continue;
        TweenHandle tween = tweens.Scale(*object, to, animationDuration);
        tween.SetLink(gameObject());
        _backgroundTweens.push_back(tween);
    }
}

}  // namespace dw
