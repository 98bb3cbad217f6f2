/*
 * Works out the one line of advice shown to the player, plus a target position for some goals.
 * CurrentGoal reads the scene and saved data afresh on each call and changes nothing. It tests
 * situations from most to least urgent and returns at the first that fits: battle, loose coins, a
 * point to build, early tutorial steps, arming the crew, and finally earning gold.
 */
#include "game/tutorial/GoalGuide.h"

#include "game/battle/BotCrewController.h"
#include "game/battle/EnemyRaftController.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "game/stations/BattleTrigger.h"
#include "game/stations/StoreController.h"
#include "game/battle/CrewHRController.h"
#include "game/stations/UnlockPoint.h"
#include "game/stations/WeaponGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace dw {

namespace {

// Player levels below this still get tutorial advice. It also serves as the level when there is no
// data manager, which skips that advice.
constexpr int TutorialSteps = 16;

// An unknown key gives a general word, so the sentence built around it still reads properly.
std::string StationName(const std::string& key) {
    if (key == "FishFactory") return "fish factory";
    if (key == "WoodFactory") return "wood factory";
    if (key == "MetalFactory") return "metal factory";
    if (key == "Store") return "store";
    if (key == "CrewHR") return "crew hiring platform";
    if (key == "WeaponGenerator") return "weapon generator";
    if (key == "BattleTrigger") return "battle trigger";
    return "station";
}

// Dead bots and bots without data do not count, so one living bot with a weapon is enough to
// suggest a battle.
bool AnyBotArmed(const Scene& scene) {
    for (const BotCrewController* bot : scene.FindComponents<BotCrewController>()) {
        const CrewController* crew = bot->crew.Get();
        if (crew && !crew->IsDeath && crew->data && crew->data->weapon.type != WeaponType::None) return true;
    }
    return false;
}

}  // namespace

// The order of the blocks is the priority, so moving one changes which advice wins. Missing
// objects make a block fall through to the next, and the last text always applies.
Goal CurrentGoal(const Scene& scene) {
    Goal goal;
    const GameManager* director = scene.FindComponent<GameManager>();
    const DataManager* data = director ? director->dataManager.get() : nullptr;
    const BattleTrigger* trigger = scene.FindComponent<BattleTrigger>();
    // Progress is set apart from the text, so it accompanies whichever goal is returned below.
    if (data && trigger) {
        const ChapterStatus& status = *data->chapterStatus;
        const auto beaten = std::count(status.enemyDefeatStatuses.begin(), status.enemyDefeatStatuses.end(), true);
        goal.progress = "Chapter " + std::to_string(status.chapterNumber) + " - rafts beaten " + std::to_string(beaten) + " / " +
                        std::to_string(status.enemyDefeatStatuses.size());
    }
    if (director && director->isBattleMode && director->isBattleMode->Value()) {
        const EnemyRaftController* raft = director->EnemyRaft();
        // Beaten needs a raft with data and no crew left. The later branches read raft->data only
        // when this is true, so they need no null check.
        const bool beaten = raft && raft->data && raft->data->crewData.empty();
        goal.text = !beaten ? "Fight: beat the enemy crew"
                    : raft->data->treasure.itemData.empty() ? "Sail home: walk back aboard your raft"
                                                            : "Collect the treasure on the enemy raft";
        return goal;
    }
    if (director && director->groundStack && !director->groundStack->items.empty()) {
        goal.text = "Pick up the gold coins";
        return goal;
    }
    // The cheapest point on offer; a rewarded one opens by standing on it.
    const UnlockPoint* next = nullptr;
    for (const UnlockPoint* point : scene.FindComponents<UnlockPoint>()) {
        // The data check also protects the lambda below, which reads the record of each point it
        // compares.
        if (!point->data || !point->IsActiveAndEnabled()) continue;
        // A rewarded point counts as costing 0, so it comes before any point with gold still to
        // pay. With 100 - 40 = 60 and 50 - 0 = 50 missing, the second point wins; on a tie the
        // first one found stays.
        const auto missing = [](const UnlockPoint& p) { return p.data->rewarded ? 0 : p.data->unlockGoldAmount - p.data->paidAmount; };
        if (!next || missing(*point) < missing(*next)) next = point;
    }
    if (next) {
        const std::string name = StationName(next->data->unlockItemKey);
        const int missing = next->data->unlockGoldAmount - next->data->paidAmount;
        const OwnerController* player = scene.FindComponent<OwnerController>();
        // Without a player or a purse the gold counts as 0, which leads to the advice for earning
        // it.
        const int gold = player && player->gold ? player->gold->Value() : 0;
        if (next->data->rewarded) {
            goal.text = "Stand on the " + name + " point to open it";
        } else if (gold < missing && scene.FindComponent<StoreController>()) {
            // Too poor for it: the way to gold, as the guide arrow shows it.
            const StackController* bag = player && player->crewController ? player->crewController->bagStack.Get() : nullptr;
            const std::string more = std::to_string(missing - gold) + " more gold for the " + name;
            goal.text = bag && !bag->items.empty() ? "Sell your goods at the store: " + more
                                                   : "Take fish from the fish factory to the store: " + more;
        } else {
            goal.text = "Build the " + name + ": " + std::to_string(missing) + " gold";
        }
        return goal;
    }
    // The tutorial texts from here on are reached only when no unlock point is on offer, since
    // that block returns first.
    const int step = data ? data->playerLevel->Value() : TutorialSteps;
    if (data && step == 0) {
        goal.text = "Collect 10 gold";
        return goal;
    }
    if (data && step == 1) {
        goal.text = "Pick up a fish at the fish factory";
        return goal;
    }
    // Arming and hiring advice makes sense only once there is a battle trigger to go to. An armed
    // bot is tested first, so a crew that is ready is sent to fight rather than to the weapon
    // generator.
    if (trigger) {
        if (AnyBotArmed(scene)) {
            goal.text = "Go to the battle trigger and pick a raft";
            goal.target = trigger->gameObject().Position();
            return goal;
        }
        if (data && data->crew->list.empty()) {
            // The whole crew lost: the arrow leads to the platform rather than to gold.
            goal.text = "Hire crew at the hiring platform";
            // The text is given even when no platform is found; the goal then simply has no
            // position set here.
            if (const CrewHRController* platform = scene.FindComponent<CrewHRController>()) goal.target = platform->gameObject().Position();
            return goal;
        }
        if (scene.FindComponent<WeaponGenerator>()) {
            goal.text = "Bring goods to the weapon generator to arm your crew";
            return goal;
        }
    }
    if (data && step < TutorialSteps) {
        // Nothing on offer yet: the first loop that earns gold, as the guide arrow shows it.
        const OwnerController* player = scene.FindComponent<OwnerController>();
        // Whether the bag holds anything decides between the two halves of the loop: selling what
        // is carried or fetching fish first.
        const StackController* bag = player && player->crewController ? player->crewController->bagStack.Get() : nullptr;
        goal.text = bag && !bag->items.empty() ? "Sell your goods at the store to earn gold"
                                               : "Take fish from the fish factory to the store to earn gold";
        return goal;
    }
    goal.text = "Earn gold: sell goods at the stores";
    return goal;
}

}  // namespace dw
