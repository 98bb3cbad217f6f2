#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"

#include <glm/vec4.hpp>

#include <memory>

namespace dw {

class Canvas;
class DataManager;
class PublishingService;
class UIImage;
class UIText;

// One marker of the battle map: how many enemies its raft carries (coloured against the
// player's own side) and how much gold its treasure holds, a cross once it is beaten, and on
// the reward raft of the "rewarded" sample an advert badge. Pressing it starts that battle.
class EnemyInfoHandler : public Component {
public:
    static constexpr const char* RewardedSample = "rewarded";

    std::shared_ptr<GameEvent<>> closeBattleMapEvent;  // raised when a battle starts from here
    float animationDuration = 0.3f;    // s, each half of the chosen marker's animation
    Ref<GameObject> infoObject;        // enemy count and gold of an ordinary raft
    Ref<GameObject> adInfoObject;      // the same on the reward raft, with the advert badge
    Ref<GameObject> borderImage;       // decoration
    Ref<UIImage> circleImage;          // fills up when the marker is chosen
    Ref<Canvas> infoPanel;
    Ref<GameObject> dangerInfo;        // decoration
    Ref<GameObject> rewardInfo;        // decoration
    Ref<UIText> adsDangerInfo;         // enemy count on the reward raft
    Ref<UIText> adsRewardInfo;         // gold on the reward raft
    Ref<GameObject> cross;             // the beaten mark
    Ref<UIText> dangerLevel;           // enemy count
    Ref<UIText> goldAmount;            // gold
    glm::vec4 safeColor{0.35f, 0.9f, 0.4f, 1.0f};    // fewer enemies than the player's side
    glm::vec4 dangerColor{0.95f, 0.3f, 0.25f, 1.0f}; // more enemies than the player's side
    int index = 0;                     // 0..4: the raft record and defeat flag it shows
    int rewardRaftIndex = 4;           // the marker that is the reward raft in the sample
    std::shared_ptr<DataManager> dataManager;
    PublishingService* publishing = nullptr;

    void SetInfo();
    // The marker's button. A beaten raft ignores it; the reward raft asks for an advert first.
    void StartBattle();

    bool IsRewarded() const { return _isRewarded; }
    bool IsDefeated() const;
    // The enemy count the marker shows, and its colour.
    const UIText* CountText() const;
    const UIText* GoldText() const;

private:
    void StartBattleProgress();
    bool InRewardedSample() const;

    bool _isRewarded = false;
};

}  // namespace dw
