/*
 * Copies the live map into a plain BattleMapView in one pass: canvas opacity first, then chapter
 * and crew size, then one entry for each marker that still exists. Nothing is kept between calls,
 * so a view is true only for the moment it was read.
 */
#include "game/battle/BattleMapView.h"

#include "game/battle/BattleMapController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace dw {

BattleMapView ReadBattleMap(const BattleMapController* map) {
    BattleMapView view;
    // A missing or inactive map gives the default view: closed, opacity 0, chapter 1 and no
    // markers.
    if (!map || !map->IsActiveAndEnabled()) return view;
    if (const auto* group = map->gameObject().GetComponent<CanvasGroup>()) {
        view.alpha = group->alpha;
        view.interactable = group->interactable;
    }
    // Follows the opacity, not interactable, so a map that is fading out still counts as open.
    view.open = view.alpha > 0.0f;
    if (const DataManager* data = map->dataManager.get()) {
        view.chapterNumber = data->chapterStatus->chapterNumber;
        view.crewText = std::to_string(data->crew->list.size() + 1);  // the bots and the player
    }
    for (const auto& ref : map->Markers()) {
        const EnemyInfoHandler* marker = ref.Get();
        if (!marker) continue;
        BattleMapMarkerView shown;
        shown.index = marker->index;
        shown.defeated = marker->cross && marker->cross->ActiveSelf();
        shown.rewarded = !shown.defeated && marker->IsRewarded();
        if (const UIText* count = marker->CountText()) {
            shown.enemyText = count->text;
            shown.enemyColor = count->color;
        }
        if (const UIText* gold = marker->GoldText(); gold && !shown.defeated) shown.goldText = gold->text;
        const DataManager* data = map->dataManager.get();
        // An index outside the chapter's rafts, or an empty raft slot, leaves all weapon counts at
        // zero.
        if (data && !shown.defeated && marker->index >= 0 &&
            marker->index < static_cast<int>(data->chapterStatus->enemyRaftData.size())) {
            if (const auto& raft = data->chapterStatus->enemyRaftData[static_cast<size_t>(marker->index)]) {
                for (const auto& enemy : raft->crewData) {
                    // A missing enemy counts under None. Crew with weapon values 1, 1 and 2 gives
                    // {0, 2, 1, 0}; a value past the array is not counted.
                    const auto weapon = static_cast<size_t>(enemy ? enemy->weapon.type : WeaponType::None);
                    if (weapon < shown.weapons.size()) ++shown.weapons[weapon];
                }
            }
        }
        if (const UIImage* circle = marker->circleImage.Get()) {
            shown.fill = circle->fillAmount;
            shown.fillAlpha = circle->color.w;
        }
        view.markers.push_back(std::move(shown));
    }
    return view;
}

}  // namespace dw
