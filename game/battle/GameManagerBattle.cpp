// The battle half of the director: the sequence from a picked raft to the crew farming again.

#include "game/start/GameManager.h"

#include "game/battle/AttackController.h"
#include "game/battle/BotCrewController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/battle/EnemyRaftController.h"
#include "game/player/CrewController.h"
#include "game/player/GridController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"

#include <algorithm>
#include <cmath>

namespace dw {

namespace {

// Collects the crew members that have a live view, in crew list order. Records without one are
// skipped, so a position in the result can be lower than the position in the crew list. Callers
// get a snapshot and may loop over it while the crew list changes.
std::vector<BotCrewController*> Bots(const DataManager& data) {
    std::vector<BotCrewController*> bots;
    for (const auto& record : data.crew->list) {
        if (BotCrewController* bot = record ? record->view.Get() : nullptr) bots.push_back(bot);
    }
    return bots;
}

std::shared_ptr<StackItemData> FloorCoin() {
    auto coin = std::make_shared<StackItemData>();
    coin->type = "Gold";
    return coin;
}

}  // namespace

void GameManager::ButtonStartBattle(EnemyInfoHandler& enemyInfo) {
    const int index = enemyInfo.index;
    if (!dataManager) return;
    const ChapterStatus& status = *dataManager->chapterStatus;
    // This refusal leaves isTargetSelected alone because the flag belongs to the battle in
    // progress; the refusals below clear it.
    if (IsBattleRunning()) {
        Log::Error("A battle is already running; raft {} waits for the next one", index);
        return;
    }
    // Both ends of the range and the record itself are checked: with 5 records, indices 0 to 4
    // pass, 5 is refused, and so is a valid index whose record is null.
    if (index < 0 || index >= static_cast<int>(status.enemyRaftData.size()) || !status.enemyRaftData[static_cast<size_t>(index)]) {
        Log::Error("The battle map has no raft {}; no battle starts", index);
        isTargetSelected = false;
        return;
    }
    if (enemyInfo.IsDefeated()) {
        Log::Error("Raft {} is already beaten; no battle starts", index);
        isTargetSelected = false;
        return;
    }
    isTargetSelected = true;
    _battleProgress = StartSequence(BattleProgress(index));
}

// Scrolls from the current offset by waterOffsetValue, so the next battle carries on where the
// last scroll stopped. The callbacks hold the material by shared pointer, which keeps it alive for
// the tween even if the renderer goes away.
void GameManager::ScrollTheSea() {
    MeshRenderer* sea = waterShader.Get();
    if (!sea || !sea->sharedMaterial) return;
    std::shared_ptr<Material> material = sea->sharedMaterial;
    const glm::vec2 to = material->GetTextureOffset(SurfaceNoiseProperty) + waterOffsetValue;
    scene().Tweens().To<glm::vec2>([material] { return material->GetTextureOffset(SurfaceNoiseProperty); },
                                   [material](const glm::vec2& offset) { material->SetTextureOffset(SurfaceNoiseProperty, offset); },
                                   to, _waterOffsetDuration);
}

bool GameManager::IsLost() const {
    const OwnerController* player = owner.Get();
    if (!player) return true;
    // An empty crew list is not enough while the player is off the raft: with health 40, no crew
    // and IsOnRaft false the fight goes on, and it is lost once IsOnRaft turns true. A missing
    // player counts as lost.
    return player->health.Value() <= 0 || (dataManager->crew->list.empty() && player->IsOnRaft);
}

bool GameManager::IsWon() const {
    const EnemyRaftController* raft = _enemyRaft.Get();
    // A raft that has vanished is not a win; the loop in BattleProgress handles that case by
    // itself.
    return raft && raft->data && raft->data->crewData.empty();
}

// Carries one battle from the picked raft to its end: make the raft, line up the crew, sail in,
// dock, then check the result once a frame. Each ending calls SendBattleEnd first and StopBattle
// last.
Sequence GameManager::BattleProgress(int raftIndex) {
    co_await Wait(WaitBeforeBattle);

    if (battleStartedEvent) battleStartedEvent->Raise();
    ChapterStatus& status = *dataManager->chapterStatus;
    GameObject* raftObject = scene().Instantiate(EnemyRaftPath);
    EnemyRaftController* raft = raftObject ? raftObject->GetComponentInChildren<EnemyRaftController>() : nullptr;
    // The upper bound is checked again because the wait above lies between the button's check and
    // this use.
    if (!raft || raftIndex >= static_cast<int>(status.enemyRaftData.size())) {
        Log::Error("The \"{}\" template makes no EnemyRaftController; the battle is called off", EnemyRaftPath);
        if (raftObject) scene().Destroy(raftObject);
        isTargetSelected = false;
        // battleStartedEvent has already been raised, so its listeners get the matching end even
        // though no fight took place.
        if (battleEndEvent) battleEndEvent->Raise();
        co_return;
    }
    _enemyRaft = raft;
    raft->index = raftIndex;
    raft->Init(status.enemyRaftData[static_cast<size_t>(raftIndex)]);

    // Clearing the flag lets SendBattleEnd through once for this battle. The copied list holds
    // shared pointers, so the record of a member that falls can still be read when the losses are
    // counted.
    _battleEndSent = false;
    _crewAtBattleStart = dataManager->crew->list;
    if (analytics) {
        analytics->DesignEvent("battle_start", Json{{"chapter_id", status.chapterNumber},
                                                    {"enemy_count", static_cast<int32_t>(raft->data->crewData.size())},
                                                    {"crew_count", static_cast<int32_t>(dataManager->crew->list.size())}});
    }
    ScrollTheSea();
    if (isBattleMode) isBattleMode->SetValue(true);
    if (GameObject* camera = battleSequenceCamera.Get()) camera->SetActive(true);

    const std::vector<BotCrewController*> bots = Bots(*dataManager);
    for (size_t i = 0; i < bots.size(); ++i) {
        // The line-ups run side by side, and i becomes the member's grid cell. Their handles are
        // kept so that SendBackToSpawnPoints can stop those still under way.
        _lineUps.push_back(StartSequence(CrewBattlePositionProgress(bots[i], static_cast<int>(i))));
        if (AttackController* attack = bots[i]->attackController.Get()) attack->StartAttackProgress();
    }
    if (OwnerController* player = owner.Get()) {
        if (AttackController* attack = player->attackController.Get()) attack->StartAttackProgress();
    }
    if (GameObject* spawn = enemyRaftSpawnPoint.Get()) raftObject->SetPosition(spawn->Position());

    co_await Wait(WaitBeforeMove);
    // From the first wait after its creation the raft is looked up through _enemyRaft, since it
    // may be destroyed during a wait; the raw pointers above must not be used past that point.
    if (GameObject* park = enemyRaftParkPoint.Get(); park && _enemyRaft) {
        scene().Tweens().Move(_enemyRaft->gameObject(), park->Position(), static_cast<float>(EnemyShipMoveDuration));
    }
    co_await Wait(DockedWait);

    if (GameObject* camera = battleSequenceCamera.Get()) camera->SetActive(false);
    if (EnemyRaftController* docked = _enemyRaft.Get()) docked->StartBattle();
    // The side of the player's raft opens only after docking; CloseTheGateProgress switches it on
    // again after the battle.
    if (GameObject* side = boatLeftCollider.Get()) side->SetActive(false);

    for (;;) {
        // A frame in which the player falls as the last enemy falls is a loss.
        if (IsLost()) {
            SendBattleEnd(false);
            // Starts the retreat and returns at once, so StopBattle runs while the enemy raft is
            // still waiting to sail off.
            EnemyRaftRunProgress();
            co_await StopBattle();
            co_return;
        }
        if (IsWon()) {
            // The outcome has to be recorded before the sinking sequence, whose first wait lasts
            // until the treasure is empty; a later count would find no gold.
            SendBattleEnd(true);
            co_await EnemyRaftSinkProgress();
            co_await StopBattle();
            co_return;
        }
        if (!_enemyRaft) {
            // Nothing left to fight or to win (the raft was taken away): the battle ends as lost.
            Log::Error("The enemy raft is gone before its battle ended");
            SendBattleEnd(false);
            SendBackToSpawnPoints();
            co_await StopBattle();
            co_return;
        }
        co_await NextFrame();
    }
}

void GameManager::SendBattleEnd(bool isWin) {
    // The first call of a battle decides its outcome. If AbandonBattle comes while a beaten raft
    // is still being emptied, its loss is dropped and the win stands.
    if (_battleEndSent) return;
    _battleEndSent = true;
    if (analytics) analytics->DesignEvent("battle_end", Json{{"isWin", isWin}});

    BattleOutcome outcome;
    outcome.won = isWin;
    if (const EnemyRaftController* raft = _enemyRaft.Get(); raft && raft->data && isWin) {
        outcome.treasure = static_cast<int>(std::count_if(raft->data->treasure.itemData.begin(), raft->data->treasure.itemData.end(),
                                                          [](const auto& item) { return item && item->type == "Gold"; }));
    }
    const auto& standing = dataManager->crew->list;
    for (const auto& member : _crewAtBattleStart) {
        // Lost means present in the copy from the start but no longer in the crew list. If 4
        // started and one of them has left the list, crewLost is 1, crewLeft is 3 and the slot of
        // that member's weapon type goes up by one.
        if (!member || std::find(standing.begin(), standing.end(), member) != standing.end()) continue;
        ++outcome.crewLost;
        const auto weapon = static_cast<size_t>(member->crewData.weapon.type);
        // A weapon type outside the table still counts in crewLost but is not written to
        // lostWeapons.
        if (weapon < outcome.lostWeapons.size()) ++outcome.lostWeapons[weapon];
    }
    _crewAtBattleStart.clear();
    outcome.crewLeft = static_cast<int>(standing.size());
    const OwnerController* player = owner.Get();
    outcome.playerFell = !player || player->health.Value() <= 0;
    outcome.endedAt = time().time;
    _lastBattle = outcome;
}

void GameManager::AbandonBattle() {
    // The game ends mid-fight: the enemy keeps its survivors for the next attempt, as after a
    // lost battle, and the battle's end is told like one.
    SendBattleEnd(false);
}

// Walks one member to its battle cell, turns it and starts its fight. The bot is checked again
// after the waits because it may die or be destroyed meanwhile.
Sequence GameManager::CrewBattlePositionProgress(Ref<BotCrewController> bot, int cell) {
    if (!bot) co_return;
    bot->StopAllSequences();
    const GridController* grid = battleGrid.Get();
    const GameObject* point = battleStackPoint.Get();
    const glm::vec3 local = grid ? grid->GetPosition(cell) : glm::vec3(0.0f);
    // The cell is an offset in the space of battleStackPoint. Without a grid the offset is zero
    // and every member heads for the point itself; without the point the member's target is where
    // it already stands.
    const glm::vec3 place = point ? point->TransformPoint(local) : bot->gameObject().Position();
    co_await bot->MoveToPositionProgress(place, LineUpStopDistance);
    co_await Wait(0.5);
    // A member that fell on the way is neither turned nor started.
    auto isStanding = [&bot] { return bot && bot->crew && !bot->crew->IsDeath; };
    if (!isStanding()) co_return;
    if (point) bot->gameObject().SetRotation(point->Rotation());
    co_await Wait(1.0);
    if (!isStanding()) co_return;
    bot->StartBattleProgress();
}

void GameManager::SendBackToSpawnPoints() {
    // A member still walking to its cell would otherwise start fighting after the battle.
    for (SequenceHandle& lineUp : _lineUps) StopSequence(lineUp);
    _lineUps.clear();
    for (BotCrewController* bot : Bots(*dataManager)) {
        bot->StopAllSequences();
        bot->BackToSpawnPoint();
    }
}

void GameManager::WashTreasureAboard(EnemyRaftController& raft) {
    StackController* pile = raft.treasureStack.Get();
    if (!pile) return;
    // Each pass takes one coin off the pile, so the loop ends when no Gold is left. A coin goes to
    // the floor stack first, to the player if the floor is absent or refuses it, and is destroyed
    // only if there is no player either.
    while (StackItem* coin = pile->TakeLastItem("Gold")) {
        StackController* floor = groundStack.Get();
        if (floor && floor->AddItem(coin)) continue;
        if (OwnerController* player = owner.Get()) {
            player->AddGold(coin);
        } else {
            scene().Destroy(&coin->gameObject());
        }
    }
}

void GameManager::EnemyRaftRunProgress() {
    if (EnemyRaftController* raft = _enemyRaft.Get()) {
        // Beaten in the frame the player fell, the raft still sails off, but its gold stays:
        // the coins fly onto the raft floor.
        if (raft->data && raft->data->crewData.empty()) WashTreasureAboard(*raft);
        raft->StopBattle();
        if (GameObject* spawn = enemyRaftSpawnPoint.Get()) {
            // The sail ends long after this call returns, so the callback holds a Ref and does
            // nothing if the raft has gone by then.
            Ref<GameObject> raftObject = &raft->gameObject();
            scene()
                .Tweens()
                .Move(raft->gameObject(), spawn->Position(), static_cast<float>(RunAwayDuration))
                .SetDelay(static_cast<float>(RunAwayDelay))
                .OnComplete([raftObject] {
                    if (GameObject* gone = raftObject.Get()) gone->GetScene().Destroy(gone);
                });
        } else {
            // With no point to sail to, the raft stays for as long as the delay and the sail would
            // have taken together, then goes.
            scene().Destroy(&raft->gameObject(), RunAwayDelay + RunAwayDuration);
        }
    }
    SendBackToSpawnPoints();
}

Sequence GameManager::EnemyRaftSinkProgress() {
    // Holds the won battle until the treasure has been taken. This wait and the one for the player
    // also end when the raft or the player no longer exists, so neither can hang on a destroyed
    // object.
    co_await Until([this] {
        const EnemyRaftController* raft = _enemyRaft.Get();
        return !raft || !raft->data || raft->data->treasure.itemData.empty();
    });
    // Cleared before the advert is requested: if the callback came at once, clearing afterwards
    // would wipe its answer and the wait below would not end.
    _passAdsSequence = false;
    if (publishing) {
        Ref<GameManager> self = this;
        publishing->ShowInterstitial(
            [self] {
                if (GameManager* director = self.Get()) director->_passAdsSequence = true;
            },
            -1, false);
    } else {
        _passAdsSequence = true;
    }
    co_await Until([this] { return _passAdsSequence; });
    SendBackToSpawnPoints();
    // The raft may sink only when the player is back on their own raft, otherwise the deck would
    // fall away under them.
    co_await Until([this] {
        const OwnerController* player = owner.Get();
        return !player || player->IsOnRaft;
    });
    if (EnemyRaftController* raft = _enemyRaft.Get()) raft->SinkTheShip();
}

bool GameManager::IsAboard(const GameObject& member) const {
    // Clear of the gate too: a side closing on someone would push them out to sea.
    if (const GameObject* gate = boatLeftCollider.Get()) {
        const Collider* shape = gate->GetComponent<Collider>();
        const glm::vec2 half = shape ? shape->size * 0.5f : glm::vec2(0.2f, 0.0f);
        const glm::vec3 local = gate->InverseTransformPoint(member.Position());
        // The collider size is flat, so its y is compared with local z. A size of 2 by 1 gives
        // halves of 1 and 0.5; a member at local x 0.8 and z 0.3 is within both, even with no
        // clearance, and counts as not aboard.
        if (std::abs(local.x) < half.x + GateClearance && std::abs(local.z) < half.y + GateClearance) return false;
    }
    const PhysicsWorld* physics = PhysicsWorld::Of(scene());
    // With no physics world everyone counts as aboard, so the gate does not wait out its timeout
    // and nobody is carried home without cause.
    if (!physics) return true;
    for (const Collider* collider : physics->OverlapSphere(member.Position(), 0.05f)) {
        if (collider->gameObject().tag == OwnDeckTag) return true;
    }
    return false;
}

Sequence GameManager::CloseTheGateProgress() {
    // The side closes once everyone is back aboard; whoever is still out at sea after a while
    // is carried home, so nobody is left outside the rails.
    const double until = time().time + GateCloseTimeout;
    co_await Until([this, until] {
        // The timeout is tested first, so a member that cannot get back holds the gate open only
        // until then.
        if (time().time >= until) return true;
        for (BotCrewController* bot : Bots(*dataManager)) {
            if (!IsAboard(bot->gameObject())) return false;
        }
        const OwnerController* player = owner.Get();
        return !player || IsAboard(player->gameObject());
    });
    for (BotCrewController* bot : Bots(*dataManager)) {
        // Asked again because the wait can end by timeout; those already aboard are left where
        // they are.
        if (IsAboard(bot->gameObject())) continue;
        GameObject* home = dataManager->GetCrewSpawnPoint(bot->data ? bot->data->botSpawnID : 0);
        if (!home) continue;
        Log::Info("Crew member \"{}\" was still off the raft when the battle ended; it is carried home", bot->gameObject().name);
        if (auto* body = bot->gameObject().GetComponent<Rigidbody>()) {
            body->MovePosition(home->Position());
        } else {
            bot->gameObject().SetPosition(home->Position());
        }
    }
    if (OwnerController* player = owner.Get(); player && !IsAboard(player->gameObject())) {
        Log::Info("The player was still off the raft when the battle ended; back to the spawn point");
        player->Respawn();
    }
    // Reached after a timeout too, and also when a member had no spawn point to be carried to.
    if (GameObject* side = boatLeftCollider.Get()) side->SetActive(true);
}

Sequence GameManager::StopBattle() {
    // Started without waiting, so a straggler does not delay the end of the battle; the gate
    // closes in its own time.
    StartSequence(CloseTheGateProgress());
    isTargetSelected = false;
    if (OwnerController* player = owner.Get()) {
        if (AttackController* attack = player->attackController.Get()) attack->StopProgress();
    }
    for (BotCrewController* bot : Bots(*dataManager)) {
        if (AttackController* attack = bot->attackController.Get()) attack->StopProgress();
    }
    co_await Wait(EndWait);
    // Raised before isBattleMode is cleared, so a listener that reads the flag during this event
    // still finds battle mode on.
    if (battleEndEvent) battleEndEvent->Raise();
    if (isBattleMode) isBattleMode->SetValue(false);
    co_await Wait(FarmingWait);
    // The crew is collected afresh after the waits, so members that went away meanwhile are not
    // told to farm.
    for (BotCrewController* bot : Bots(*dataManager)) bot->StartFarming();
}

// --- treasure and saves ---

void GameManager::ClaimBeatenTreasure() {
    // Works on records alone and needs no raft in the scene. A beaten raft's list is emptied as
    // its coins move to the floor, so a second call finds nothing and adds nothing.
    ChapterStatus& status = *dataManager->chapterStatus;
    const auto& beaten = status.enemyDefeatStatuses;
    // The two lists may differ in length; the walk stops at the end of the shorter one.
    for (size_t i = 0; i < status.enemyRaftData.size() && i < beaten.size(); ++i) {
        const auto& raft = status.enemyRaftData[i];
        if (!beaten[i] || !raft || raft->treasure.itemData.empty()) continue;
        int coins = 0;
        for (const auto& item : raft->treasure.itemData) {
            if (item && item->type == "Gold") ++coins;
        }
        raft->treasure.itemData.clear();
        for (int c = 0; c < coins; ++c) dataManager->groundGoldStack->itemData.push_back(FloorCoin());
        Log::Info("Raft {} was beaten with {} coins left on its deck; they lie on the raft floor now", i, coins);
    }
}

void GameManager::LayOutFloorGold() {
    // ClaimBeatenTreasure only adds records to this list, so it has to run before this call for
    // its coins to be in the list the stack is given.
    if (groundStack) groundStack->Init(dataManager->groundGoldStack);
}

// Moves a beaten raft's treasure to the floor records and returns the original items, which the
// caller hands to PutBackBeatenTreasure to undo the move. With 10 coins on the floor and 6 on the
// raft, it leaves 16 and 0; putting back restores 10 and 6. Both calls belong in the same frame,
// because EnemyRaftSinkProgress takes an empty treasure as collected.
std::vector<std::shared_ptr<StackItemData>> GameManager::LiftBeatenTreasure() {
    std::vector<std::shared_ptr<StackItemData>> treasure;
    EnemyRaftController* raft = _enemyRaft.Get();
    if (!raft || !raft->data || !raft->data->crewData.empty()) return treasure;
    treasure.swap(raft->data->treasure.itemData);
    for (size_t i = 0; i < treasure.size(); ++i) dataManager->groundGoldStack->itemData.push_back(FloorCoin());
    return treasure;
}

void GameManager::PutBackBeatenTreasure(std::vector<std::shared_ptr<StackItemData>> coins) {
    if (coins.empty()) return;
    auto& floor = dataManager->groundGoldStack->itemData;
    floor.resize(floor.size() - std::min(floor.size(), coins.size()));
    if (EnemyRaftController* raft = _enemyRaft.Get(); raft && raft->data) raft->data->treasure.itemData = std::move(coins);
}

}  // namespace dw
