/*
 * Fills a battle map marker from the chapter status and starts its battle. SetInfo shows a defeat
 * cross or the enemy and treasure counts, and settles whether this marker is the rewarded one.
 * StartBattle reads that flag, so SetInfo must run before it for an advert to be asked for. With
 * or without an advert, the way leads to StartBattleProgress, which claims the director's target
 * flag, fills a circle and then hands the marker to the director.
 */
#include "game/battle/EnemyInfoHandler.h"

#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <string>

namespace dw {

namespace {
constexpr glm::vec4 EvenColor{1.0f, 1.0f, 1.0f, 1.0f};  // as many enemies as the player's side

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

bool EnemyInfoHandler::InRewardedSample() const { return publishing && publishing->IsInSample(RewardedSample); }

bool EnemyInfoHandler::IsDefeated() const {
    if (!dataManager) return false;
    const auto& flags = dataManager->chapterStatus->enemyDefeatStatuses;
    // An index outside the list counts as not defeated, and the range tests come first so that the
    // list is never read there.
    return index >= 0 && index < static_cast<int>(flags.size()) && flags[static_cast<size_t>(index)];
}

const UIText* EnemyInfoHandler::CountText() const { return _isRewarded ? adsDangerInfo.Get() : dangerLevel.Get(); }
const UIText* EnemyInfoHandler::GoldText() const { return _isRewarded ? adsRewardInfo.Get() : goldAmount.Get(); }

void EnemyInfoHandler::SetInfo() {
    if (!dataManager) return;
    ChapterStatus& status = *dataManager->chapterStatus;
    if (IsDefeated()) {
        Show(adInfoObject, false);
        Show(infoObject, false);
        Show(cross, true);
        return;
    }
    UIText* count = dangerLevel.Get();
    UIText* gold = goldAmount.Get();
    if (InRewardedSample()) {
        _isRewarded = index == rewardRaftIndex;
        if (_isRewarded) {
            count = adsDangerInfo.Get();
            gold = adsRewardInfo.Get();
            // The reward raft is one enemy, the last of its list; the cut is saved with the chapter.
            if (index < static_cast<int>(status.enemyRaftData.size())) {
                // Erasing from the front keeps the last enemy: a crew of 4 loses its first three.
                // This edits the chapter's own record and comes before the count is read below, so
                // the marker shows 1; a later call finds nothing left to cut.
                auto& crew = status.enemyRaftData[static_cast<size_t>(index)]->crewData;
                while (crew.size() > 1) crew.erase(crew.begin());
            }
            Show(adInfoObject, true);
            Show(infoObject, false);
        } else {
            Log::Debug("Info Göster Bilader");
            Show(infoObject, true);
        }
    }
    Show(cross, false);

    if (index < 0 || index >= static_cast<int>(status.enemyRaftData.size())) return;
    const EnemyRaftData& raft = *status.enemyRaftData[static_cast<size_t>(index)];
    const int enemies = static_cast<int>(raft.crewData.size());
    // The 1 added is the player. With 2 hired the side is 3, so 4 enemies show dangerColor, 2 show
    // safeColor and 3 show white.
    const int own = static_cast<int>(dataManager->crew->list.size()) + 1;
    if (count) {
        count->text = std::to_string(enemies);
        count->color = enemies > own ? dangerColor : enemies < own ? safeColor : EvenColor;
    }
    if (gold) gold->text = std::to_string(raft.treasure.itemData.size());
}

void EnemyInfoHandler::StartBattle() {
    if (IsDefeated()) return;
    if (!InRewardedSample() || !_isRewarded) {
        StartBattleProgress();
        return;
    }
    Ref<EnemyInfoHandler> self = this;
    publishing->ShowRewarded([self](RewardedResult result) {
        EnemyInfoHandler* marker = self.Get();
        // The marker may be gone by the time the advert ends. An advert closed early starts
        // nothing, and as the target flag is not yet claimed, the player can choose again.
        if (!marker || result == RewardedResult::Closed) return;
        // With no advert to be had the reward raft is fought without one, or the chapter could
        // never end.
        if (result == RewardedResult::Unavailable) {
            Log::Info("No rewarded advert can be had: the reward raft is fought without one");
        }
        marker->StartBattleProgress();
    });
}

void EnemyInfoHandler::StartBattleProgress() {
    GameManager* director = GameManager::Instance();
    if (!director || director->isTargetSelected) return;  // one battle at a time
    // Claimed before the circle fills, so a second choice during the animation is refused.
    director->isTargetSelected = true;
    Ref<EnemyInfoHandler> self = this;
    // The callbacks run in later frames, so they hold Refs by value and test them at each use.
    Ref<UIImage> circle = circleImage;
    TweenManager& tweens = scene().Tweens();
    auto fill = tweens.To<float>([circle] { return circle ? circle->fillAmount : 0.0f; },
                                 [circle](const float& v) {
                                     if (circle) circle->fillAmount = v;
                                 },
                                 1.0f, animationDuration);
    fill.SetLink(gameObject());
    fill.OnComplete([self, circle] {
        EnemyInfoHandler* marker = self.Get();
        if (!marker) return;
        TweenManager& later = marker->scene().Tweens();
        auto fade = later.To<float>([circle] { return circle ? circle->color.w : 0.0f; },
                                    [circle](const float& a) {
                                        if (circle) circle->color.w = a;
                                    },
                                    0.0f, marker->animationDuration);
        fade.OnComplete([circle] {
            // Reset once the circle is fully transparent, so the next fill starts empty and opaque
            // with no visible jump.
            if (!circle) return;
            circle->fillAmount = 0.0f;
            circle->color.w = 1.0f;
        });
        // The fade has only just begun here: the battle starts when the circle is full and does
        // not wait for it to vanish.
        if (GameManager* current = GameManager::Instance()) current->ButtonStartBattle(*marker);
        if (marker->closeBattleMapEvent) marker->closeBattleMapEvent->Raise();
    });
}

}  // namespace dw
