/*
 * Steers a hired crew member with sequences that write a direction for another component to
 * follow. Init binds the saved record and starts the farm loop; a battle runs a second loop that
 * chases enemies, and StartFarming stops everything before farming again. Farm walks, chases and
 * the walk home all end up in SteerStep, and so in the one shared direction. SetDirection obeys
 * the listening flag, which Init raises and OnDeath lowers for good measure along with stopping
 * the sequences.
 */
#include "game/battle/BotCrewController.h"

#include "game/battle/AttackController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/battle/EnemyRaftController.h"
#include "game/player/CrewController.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "game/stations/FactoryController.h"
#include "game/stations/ShedWalls.h"
#include "game/stations/StoreController.h"
#include "game/stations/WeaponGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <vector>

namespace dw {

namespace {

constexpr double FarmStartWait = 1.0;    // s before each cycle looks for a weapon
constexpr double FarmChooseWait = 2.0;   // s before each cycle chooses a store
constexpr double FactoryRestWait = 1.0;  // s at the factory before the bag is watched

// Where a picker sends a walker; its own object's place when the template gives none.
glm::vec3 StandingPoint(const RandomPositionSelector* picker, const GameObject& station) {
    return picker ? picker->GetPosition() : station.Position();
}

}  // namespace

void BotCrewController::SetDirection(glm::vec3 direction) {
    // While input is off new directions are dropped, so a move still run by another owner cannot
    // set the member walking. ClearDirection has no such gate and works at any time.
    if (_listenInput) _direction = direction;
}

void BotCrewController::ClearDirection() { _direction = glm::vec3(0.0f); }

void BotCrewController::StartListen() { _listenInput = true; }

void BotCrewController::StopListen() {
    // The last direction has to be zeroed here: it would otherwise stay in force, as SetDirection
    // ignores what comes later.
    ClearDirection();
    _listenInput = false;
}

void BotCrewController::Init(std::shared_ptr<BotCrewData> record) {
    // Without a record nothing is touched: input stays off and no loop starts.
    if (!record) {
        Log::Error("Crew member \"{}\": Init was given no record; it stays idle", gameObject().name);
        return;
    }
    data = std::move(record);
    data->view = this;
    if (CrewController* member = crew.Get()) {
        // The crew record lives inside the bot record, so the bag is saved with the member.
        member->Init(std::shared_ptr<CrewData>(data, &data->crewData), false);
    } else {
        Log::Error("Crew member \"{}\" has no CrewController; it cannot carry anything", gameObject().name);
    }
    _listenInput = true;
    StartFarming();
}

void BotCrewController::StartFarming() {
    if (GameObject* collider = battleCollider.Get()) collider->SetActive(false);
    // Everything stops before the loop starts, so an old chase or walk home cannot write the
    // direction in turns with the new farm loop.
    StopAllSequences();
    _farmProgress = StartSequence(FarmProgress());
}

void BotCrewController::StartBattleProgress() {
    if (GameObject* collider = battleCollider.Get()) collider->SetActive(true);
    StartSequence(BattleProgress());
}

void BotCrewController::BackToSpawnPoint() {
    if (GameObject* collider = battleCollider.Get()) collider->SetActive(false);
    // A missing record, a missing data manager and an unknown spawn place all end in the same
    // error, with the battle collider already off.
    GameObject* home = data && dataManager ? dataManager->GetCrewSpawnPoint(data->botSpawnID) : nullptr;
    if (!home) {
        Log::Error("Crew member \"{}\" has no crew place to walk back to", gameObject().name);
        return;
    }
    StartSequence(MoveToPositionProgress(home->Position(), StopDistance));
}

void BotCrewController::OnDeath() {
    CrewController* member = crew.Get();
    if (member && member->IsDeath) return;  // a second death event from the same fall
    if (!particleTemplate.empty()) {
        if (GameObject* effect = scene().Instantiate(particleTemplate)) {
            effect->SetActive(true);
            const GameObject* at = particleSpawnPoint.Get();
            effect->SetPosition(at ? at->Position() : gameObject().Position());
        }
    }
    // The flag is what makes a repeated death event return at the top, so the effect is spawned
    // and the removal scheduled once.
    if (member) member->IsDeath = true;
    if (GameObject* collider = battleCollider.Get()) collider->SetActive(false);
    ClearDirection();
    _listenInput = false;
    StopAllSequences();
    // From here on the member is not counted, fought with or saved.
    if (dataManager && data) std::erase(dataManager->crew->list, data);
    scene().Destroy(&gameObject(), DeathDestroyDelay);
}

// --- steering ---

float BotCrewController::SteerStep(glm::vec3 target) {
    const glm::vec3 here = gameObject().Position();
    glm::vec3 way = target - here;
    // Height is ignored, so a target above or below the member can still be reached.
    way.y = 0.0f;
    const float length = glm::length(way);
    // Round the sheds in the way: a member walking into a wall would stand there for good.
    const Collider* body = gameObject().GetComponent<Collider>();
    // The detour changes only the heading; the returned length stays the straight flat distance to
    // the target. A body with no collider, or with a trigger, is taken to have a radius of 0.3.
    glm::vec3 step = ShedWalls::WayRound(scene(), here, target, body && !body->isTrigger ? body->radius : 0.3f) - here;
    step.y = 0.0f;
    const float stepLength = glm::length(step);
    // Both lengths are checked so that a member already on the spot gets a zero direction instead
    // of a division by zero. With a clear way to a point 3 along x and 4 along z, the length is 5
    // and the direction (0.6, 0, 0.8).
    SetDirection(length > MinSteerLength && stepLength > 1e-4f ? step / stepLength : glm::vec3(0.0f));
    return length;
}

bool BotCrewController::IsStriking() const {
    const AttackController* attack = attackController.Get();
    return attack && attack->AttackMode();
}

Sequence BotCrewController::MoveToPositionProgress(glm::vec3 target, float offset) {
    // The sequence is static and gets a Ref, which is kept in its own frame, because another owner
    // may go on running it after this component is destroyed.
    return SteerToPosition(Ref<BotCrewController>(this), target, offset);
}

Sequence BotCrewController::MoveToTarget(GameObject& target, float offset) {
    return SteerToObject(Ref<BotCrewController>(this), Ref<GameObject>(&target), offset);
}

// The arrival test uses the distance measured before the last frame's movement, so a move ends
// one frame after it came within offset.
Sequence BotCrewController::SteerToPosition(Ref<BotCrewController> bot, glm::vec3 target, float offset) {
    while (true) {
        BotCrewController* self = bot.Get();
        if (!self) co_return;  // the member is gone; its owner of the move lives on
        const float distance = self->SteerStep(target);
        co_await NextFrame();
        if (distance <= offset) {
            // Looked up again because the member may have been destroyed during the frame just
            // waited.
            if (BotCrewController* arrived = bot.Get()) arrived->ClearDirection();
            co_return;
        }
    }
}

Sequence BotCrewController::SteerToObject(Ref<BotCrewController> bot, Ref<GameObject> target, float offset) {
    while (true) {
        BotCrewController* self = bot.Get();
        if (!self) co_return;
        const GameObject* goal = target.Get();
        // A strike ends the chase as well as a lost target does. BattleProgress then waits its
        // second and chooses afresh, so the member stands still meanwhile.
        if (!goal || goal->IsPendingDestroy() || self->IsStriking()) {
            self->ClearDirection();
            co_return;
        }
        const float distance = self->SteerStep(goal->Position());
        co_await NextFrame();
        if (distance <= offset) {
            if (BotCrewController* arrived = bot.Get()) arrived->ClearDirection();
            co_return;
        }
    }
}

// --- fighting ---

GameObject* BotCrewController::NearestEnemy() const {
    const GameManager* director = GameManager::Instance();
    const EnemyRaftController* raft = director ? director->EnemyRaft() : nullptr;
    if (!raft || !raft->data) return nullptr;
    const glm::vec3 here = gameObject().Position();
    GameObject* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    // The raft's list holds only the living; of two equally near the earlier one is taken.
    for (const auto& record : raft->data->crewData) {
        // Enemies are reached through the view in their records; a record whose object is gone is
        // passed over. Unlike SteerStep, the distance here includes height.
        EnemyCrewController* enemy = record ? record->view.Get() : nullptr;
        if (!enemy) continue;
        const float distance = glm::distance(here, enemy->gameObject().Position());
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &enemy->gameObject();
        }
    }
    return nearest;
}

Sequence BotCrewController::BattleProgress() {
    for (;;) {
        // The wait comes before every choice, so the skips below cannot spin within one frame.
        co_await Wait(BattleChooseInterval);
        const GameManager* director = GameManager::Instance();
        const EnemyRaftController* raft = director ? director->EnemyRaft() : nullptr;
        if (!raft || !raft->data || raft->data->crewData.empty()) continue;
        GameObject* enemy = NearestEnemy();
        if (!enemy) {
            Log::Error("nearliesEnemy could not found");
            continue;
        }
        // The loop is held here until the chase ends, so a nearer enemy turning up on the way does
        // not change the target. The next choice comes one second after the end.
        co_await MoveToTarget(*enemy, BattleStopDistance);
    }
}

// --- farming ---

bool BotCrewController::ChooseOrder(Ref<StoreController>& store, Product& product) const {
    const std::vector<StoreController*> stores = scene().FindComponents<StoreController>();
    if (stores.empty()) return false;
    // One store is drawn and no other is tried. If it has no landed client stack items or no
    // order, this cycle yields nothing, even when another store has a waiting client.
    StoreController* chosen = stores[static_cast<size_t>(Random::Range(0, static_cast<int>(stores.size())))];
    if (!chosen->clientStack || chosen->clientStack->items.empty()) return false;
    if (!chosen->data || chosen->data->clients.empty() || !chosen->data->clients.front()) return false;
    const std::vector<Product>& orders = chosen->data->clients.front()->orderList;
    if (orders.empty()) return false;
    // The outputs are written only once every check has passed, so a false result leaves the
    // caller's values as they were.
    product = orders[static_cast<size_t>(Random::Range(0, static_cast<int>(orders.size())))];
    store = chosen;
    return true;
}

Sequence BotCrewController::FarmProgress() {
    co_await NextFrame();
    while (true) {
        co_await Wait(FarmStartWait);

        // A weapon waiting at the generator for a member no better armed: fetch it first.
        if (dataManager && !dataManager->weaponGenerator->list.empty()) {
            const std::shared_ptr<WeaponGeneratorData> generator = dataManager->weaponGenerator->list.front();
            const CrewController* member = crew.Get();
            // Weapons are compared by their enum value, and a member without a record counts as 0.
            // With weapon 2, a generator of level 2 or 3 is worth the walk and one of level 1 is
            // not.
            const int weapon = member && member->data ? static_cast<int>(member->data->weapon.type) : 0;
            const WeaponGenerator* station = generator ? generator->view.Get() : nullptr;
            if (station && generator->level >= weapon && !generator->generatedItemStack.itemData.empty()) {
                // The loop only walks to the station; nothing here takes the weapon.
                co_await MoveToPositionProgress(StandingPoint(station->botTargetPosition.Get(), station->gameObject()),
                                                StopDistance);
            }
        }

        co_await Wait(FarmChooseWait);
        Ref<StoreController> store;
        Product product;
        // A failed choice goes back to the top, so tries are at least 3 s apart: 1 s before the
        // weapon check and 2 s before the store.
        if (!ChooseOrder(store, product)) continue;

        std::vector<FactoryController*> factories = scene().FindComponents<FactoryController>();
        // Keeps the factories that make the ordered product; one without a record cannot be
        // matched and is dropped as well.
        std::erase_if(factories, [&](const FactoryController* factory) {
            return !factory->data || factory->data->itemData.type != product.type;
        });
        if (factories.empty()) continue;
        // The draw among the matching factories is random and takes no account of distance, so
        // members may spread over several of them.
        Ref<FactoryController> factory =
            factories[static_cast<size_t>(Random::Range(0, static_cast<int>(factories.size())))];

        co_await MoveToPositionProgress(StandingPoint(factory->botTargetPosition.Get(), factory->gameObject()),
                                        StopDistance);
        co_await Wait(FactoryRestWait);
        // The factory fills the bag while the member stands in it.
        co_await Until([this] {
            const CrewController* member = crew.Get();
            return member && member->bagStack && member->bagStack->IsFull();
        });

        // The walk and the filling take time, in which the store may have been destroyed. The
        // member then keeps its full bag and starts a new cycle.
        if (!store) continue;
        // The store takes what its first client wants while the member stands in it.
        co_await MoveToPositionProgress(StandingPoint(store->botTargetPoint.Get(), store->gameObject()), StopDistance);
    }
}

}  // namespace dw
