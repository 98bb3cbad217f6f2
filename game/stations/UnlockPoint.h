#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/observable/Reference.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dw {

class Canvas;
class DataManager;
class GameObject;
class OwnerController;
class PublishingService;
class StackController;
class UIImage;
class UIText;
class VirtualCamera;

// The marker that sells an empty slot. It takes the player's gold one coin per step while the
// player stands on it and, once the price is paid, has the world builder put the station in
// its slot, drops its own record, saves and goes. A rewarded point asks for no gold: standing on
// it for a second and watching an advert to its end opens it.
class UnlockPoint : public Component {
public:
    static constexpr double OpenDelay = 0.5;          // s from the last coin to the station
    static constexpr float CameraHoldSeconds = 1.0f;  // s of real time a new point holds the camera
    static constexpr double StandStep = 0.1;          // s between two looks at a player on a rewarded point
    static constexpr float RestScale = 1.4f;          // background images' size with nobody paying
    static constexpr const char* IconPath = "OrderIcons/";

    std::shared_ptr<UnlockPointData> data;  // the very record in the data store's unlock point list
    Ref<UIText> resourcesText;              // the gold still missing
    Ref<Canvas> canvas;                     // price, fill and icons; off during battles
    Ref<UIImage> fillImage;                 // progress, 0..1
    FloatReference itemDeliveryDelay{2.0f};  // s to pay the whole price, whatever its size
    std::shared_ptr<DataManager> dataManager;
    Ref<StackController> stack;             // where paid coins fly
    Ref<UIImage> itemImage;                 // the station's icon on a rewarded point
    Ref<GameObject> textParent;             // carries the price; ordinary points only
    Ref<GameObject> rewardedObject;         // the advert badge; rewarded points only
    Ref<UIImage> stationIcon;               // what the point builds, on every point
    Ref<UIText> stationName;
    Ref<VirtualCamera> focusCamera;         // aimed at the point while it is new
    std::shared_ptr<GameEvent<int>> onUnlock;      // raised with the slot id when the point opens
    std::shared_ptr<GameEvent<>> ownerTriggerEvent;  // the player stepped on
    PublishingService* publishing = nullptr;  // rewarded adverts

    // Designer values of the template.
    float fillInterval = 0.02f;            // s between two fill steps
    float fillAmount = 0.05f;              // fill fraction added per step
    glm::vec3 targetScale{1.8f};           // background size while a player who can pay stands here
    float animationDuration = 0.25f;       // s, each background scale animation
    std::vector<Ref<GameObject>> backgroundImages;

    int needGoldAmount = 0;  // what the price text shows

    // Called once by the world builder, right after the point is made.
    void Init(std::shared_ptr<UnlockPointData> itemData);
    // Once per coin that lands on the point's stack (the template connects it to onAddItem).
    void DecreaseViewText();
    void OnBattleStart();
    void OnBattleEnd();

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    OwnerController* Owner() const { return _owner.Get(); }

    // What a player reads under the price: the station's name and its icon's sprite.
    static std::string StationName(const std::string& unlockItemKey);
    static std::string StationIcon(const std::string& unlockItemKey);
    float TargetFillAmount() const { return _targetFillAmount; }

private:
    void RefreshView();
    void StartProgresses();
    Sequence UnlockProgress();
    Sequence RewardedProgress();
    Sequence DoFill();
    void PayOneCoin(OwnerController& owner);
    void AskForAdvert();
    void OnAdvertClosed(bool success);
    void Unlock();
    void ScaleBackgrounds(glm::vec3 to);

    Ref<OwnerController> _owner;      // the player while it stands on the point
    float _targetFillAmount = 0.0f;   // where the fill image is heading, 0..1
    float _standTime = 0.0f;          // s the player has stood on a rewarded point, single precision
    TweenHandle _cameraTween;         // switches the focus camera off
    std::vector<TweenHandle> _backgroundTweens;
    SequenceHandle _paymentProgress;
    SequenceHandle _fillProgress;
    bool _inBattle = false;
    bool _unlocked = false;
};

}  // namespace dw
