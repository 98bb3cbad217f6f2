#include "game/autoplay/AutoPlayer.h"

#include "game/battle/BattleMapController.h"
#include "game/battle/BattleUIHandler.h"
#include "game/battle/BotCrewController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/battle/EnemyRaftController.h"
#include "game/content/FighterTuning.h"
#include "game/content/LateGame.h"
#include "game/player/WeaponController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "game/stations/BattleTrigger.h"
#include "platform/ui/UIButton.h"

#include "game/player/CrewController.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/FreeStackController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/TrashBinController.h"
#include "game/stations/ClientController.h"
#include "game/battle/CrewHRController.h"
#include "game/battle/CrewHRItem.h"
#include "game/stations/FactoryController.h"
#include "game/stations/ShedWalls.h"
#include "game/stations/StationUpgrade.h"
#include "game/stations/StoreController.h"
#include "game/stations/UnlockPoint.h"
#include "game/stations/WeaponGenerator.h"
#include "game/stations/WeaponGeneratorUpgrade.h"
#include "platform/core/Scene.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/services/PublishingService.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace dw {

namespace {

// Where to stand to be inside a station: the middle of its trigger, else the station itself.
glm::vec3 StandPoint(GameObject& station) {
    // A factory's trading ground reaches into its shed: stand at the door, where its crew stand.
    if (const auto* factory = station.GetComponent<FactoryController>(); factory && factory->botTargetPosition) {
        return factory->botTargetPosition->gameObject().Position();
    }
    const Collider* zone = station.FindComponentInChildren<Collider>([](const Collider& c) { return c.isTrigger; });
    return zone ? zone->gameObject().TransformPoint(zone->center) : station.Position();
}

// Height is left out, so a station or enemy on a raised deck is not counted as farther away.
float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }



// What the first client of a store still needs, by item type.
std::map<std::string, int> FirstClientNeeds(const StoreController& store) {
    // Adds up amounts per type, so orders of 2 and 1 for the same item give 3. Empty slots and
    // items without client data are passed over, so the first client is the first one with an
    // order. If that order has nothing outstanding, the result is empty even when others are
    // queueing.
    std::map<std::string, int> needs;
    if (!store.clientStack) return needs;
    for (const auto& item : store.clientStack->items) {
        if (!item) continue;
        auto* client = item->gameObject().GetComponent<ClientController>();
        if (!client || !client->data) continue;
        for (const Product& product : client->data->orderList) {
            if (product.amount > 0) needs[product.type] += product.amount;
        }
        break;  // only the first client is served
    }
    return needs;
}

const StackController* BagOf(const OwnerController& player) {
    auto* crew = player.crewController.Get();
    return crew ? crew->bagStack.Get() : nullptr;
}

// Whether the bag holds an item of this type: asked of a type or two a think, so the bag is
// looked through then rather than counted whole beforehand.
bool Carries(const StackController* bag, const std::string& type) {
    if (!bag) return false;
    return std::any_of(bag->data->itemData.begin(), bag->data->itemData.end(),
                       [&](const std::shared_ptr<StackItemData>& record) { return record && record->type == type; });
}

// What the weapon generator's piles still lack for one weapon of its level, by item type.
std::map<std::string, int> GeneratorNeeds(const WeaponGenerator& generator) {
    std::map<std::string, int> needs;
    const auto& requirements = generator.Recipe().requirements;
    for (size_t i = 0; i < requirements.size(); ++i) {
        // Piles and requirements are matched by index, and a requirement with no pile counts as
        // holding nothing. Needing 5 with 3 on the pile records 2; a pile that is full enough adds
        // no entry.
        const StackController* pile = i < generator.receivedItemStacks.size() ? generator.receivedItemStacks[i].Get() : nullptr;
        const int held = pile ? static_cast<int>(pile->data->itemData.size()) : 0;
        if (requirements[i].amount > held) needs[requirements[i].type] += requirements[i].amount - held;
    }
    return needs;
}

// A fighter's weight in a brawl: what it can take times what it deals.
float Strength(int health, int damage) { return static_cast<float>(std::max(health, 0)) * static_cast<float>(std::max(damage, 1)); }

float StrengthOf(const WeaponController* weapon) {
    // A fighter with no weapon controller counts as 100 health and 10 damage, a strength of 1000.
    // EnemyStrength falls back on the same numbers, so both sides stay comparable.
    if (!weapon) return Strength(100, 10);
    return Strength(weapon->healthPool.Value(), weapon->damage.Value());
}

// Estimates a fighter from tuning values when there is no live weapon controller to read. Any
// weapon adds the damage bonus, while the health bonuses depend on the exact type and are not
// added together: a helmet set gets the helmet bonus alone.
float StrengthOf(const FighterStats& stats, WeaponType weapon) {
    int health = stats.baseHealth, damage = stats.baseDamage;
    if (weapon != WeaponType::None) damage += WeaponController::WeaponDamageBonus;
    if (weapon == WeaponType::SwordShield) health += WeaponController::ShieldHealthBonus;
    if (weapon == WeaponType::SwordShieldHelmet) health += WeaponController::HelmetHealthBonus;
    return Strength(health, damage);
}

bool IsBagFull(const OwnerController& player) {
    auto* crew = player.crewController.Get();
    auto* bag = crew ? crew->bagStack.Get() : nullptr;
    return bag && bag->IsFull();
}

}  // namespace

// Publishing and fighters may both be null: without the first no adverts are watched, without the
// second each enemy counts as the default fighter.
AutoPlayer::AutoPlayer(Scene& scene, const PublishingService* publishing, std::shared_ptr<const FighterTuning> fighters)
    : _scene(scene), _publishing(publishing), _fighters(std::move(fighters)) {}

void AutoPlayer::Steer() {
    if (!_joystick) _joystick = _scene.FindComponent<FloatingJoystick>();
    auto* player = _scene.FindComponent<OwnerController>();
    if (!_joystick || !player) return;

    if (_scene.GetTime().time + 1e-9 >= _nextThink) {
        _nextThink = _scene.GetTime().time + ThinkInterval;
        Think(*player);
    }

    glm::vec3 to = _target.point - player->gameObject().Position();
    to.y = 0;
    const float distance = glm::length(to);
    if (!_target.place || distance < ArriveRadius) {
        _joystick->SetDirection(glm::vec2(0.0f));
        return;
    }
    const float pace = std::min(1.0f, distance / SlowRadius + 0.3f);
    const Collider* body = player->gameObject().GetComponent<Collider>();
    const glm::vec3 here = player->gameObject().Position();
    glm::vec3 way = ShedWalls::WayRound(_scene, here, _target.point, body && !body->isTrigger ? body->radius : 0.3f) - here;
    way.y = 0;
    if (const float length = glm::length(way); length > 1e-4f) way = way / length * pace;
    _joystick->SetDirection({way.x, way.z});  // stick x is world x, stick up is world z
}

// The map comes first so that the target is chosen from the state left after any button press.
void AutoPlayer::Think(OwnerController& player) {
    PickOnTheMap();
    Target next;
    if (PickTarget(player, next)) {
        _target = next;
        _goal = next.name;
    } else {
        // An empty target has no place, which makes Steer release the stick.
        _target = {};
        _goal = "waiting";
    }
}

bool AutoPlayer::PickTarget(OwnerController& player, Target& out) {
    const glm::vec3 here = player.gameObject().Position();
    const int gold = player.gold ? player.gold->Value() : 0;
    const StackController* bag = BagOf(player);
    const bool bagFull = IsBagFull(player);
    auto choose = [&](const std::string& name, GameObject& station) {
        out.name = name;
        out.place = &station;
        out.point = StandPoint(station);
        return true;
    };

    // A battle running leads everything: the stations are paused meanwhile.
    if (const GameManager* director = GameManager::Instance();
        director && (director->IsBattleRunning() || director->isTargetSelected)) {
        _lastBattleEnd = _scene.GetTime().time;
        PickFightTarget(player, *director, out);
        return true;
    }

    // Gold lying on the floor is free: pick it up first.
    FreeStackController* goldPile = nullptr;
    _scene.ForEachComponent<FreeStackController>([&](FreeStackController& pile) {
        if (!goldPile && pile.stack && !pile.stack->items.empty()) goldPile = &pile;
    });
    if (goldPile) return choose("picking up floor gold", goldPile->gameObject());

    // A point being paid: stay on it while there is gold to give, and on a rewarded one while
    // it may still open.
    const std::vector<UnlockPoint*> points = _scene.FindComponents<UnlockPoint>();
    const double now = _scene.GetTime().time;
    bool onRewarded = false;
    for (UnlockPoint* point : points) {
        if (!point->data || point->Owner() != &player) continue;
        const int missing = point->data->unlockGoldAmount - point->data->paidAmount;
        if (point->data->rewarded) {
            onRewarded = true;
            if (_onRewardedSlot != point->data->slotID) {
                _onRewardedSlot = point->data->slotID;
                _onRewardedSince = now;
            }
            if (now - _onRewardedSince < RewardedPatience) return choose("paying " + point->data->unlockItemKey, point->gameObject());
            // An advert that never answers: the demo walks on and tries again later.
            _restFromRewarded[point->data->slotID] = now + RewardedRest;
            continue;
        }
        if (gold > 0 && missing > 0) return choose("paying " + point->data->unlockItemKey, point->gameObject());
    }
    if (!onRewarded) _onRewardedSlot = -1;

    // A crew member being hired: stay on the platform while there is gold to give.
    const std::vector<CrewHRController*> platforms = _scene.FindComponents<CrewHRController>();
    for (CrewHRController* platform : platforms) {
        const CrewHRItem* offer = platform->FirstLandedOffer();
        if (platform->InsideOwner() != &player || !offer || !offer->data) continue;
        if (gold > 0 && offer->data->payment > 0) return choose("hiring crew", platform->gameObject());
    }

    if (PickBattleTrigger(player, out)) return true;

    // Goods that a client wants: take them to that store.
    const std::vector<StoreController*> stores = _scene.FindComponents<StoreController>();
    std::set<std::string> wanted;
    StoreController* bestStore = nullptr;
    float bestStoreDistance = std::numeric_limits<float>::max();
    for (StoreController* store : stores) {
        for (const auto& [type, amount] : FirstClientNeeds(*store)) {
            wanted.insert(type);
            if (!Carries(bag, type)) continue;
            const float d = FlatDistance(here, store->gameObject().Position());
            if (d < bestStoreDistance) {
                bestStoreDistance = d;
                bestStore = store;
            }
        }
    }
    if (bestStore) return choose("selling at a store", bestStore->gameObject());

    // The weapon generator arms the crew from raw goods: bring what its recipe lacks, and
    // stand on its upgrade point when the next level is affordable.
    const std::vector<WeaponGenerator*> generators = _scene.FindComponents<WeaponGenerator>();
    const bool hasCrew = _scene.FindComponent<CrewHRController>() != nullptr;
    for (WeaponGenerator* generator : generators) {
        if (!hasCrew) break;
        for (const auto& [type, amount] : GeneratorNeeds(*generator)) {
            wanted.insert(type);
            if (Carries(bag, type)) return choose("feeding the weapon generator", generator->gameObject());
        }
        auto* upgrade = generator->upgradeController.Get();
        if (upgrade && generator->data && generator->data->level < generator->MaxLevel()) {
            const int price = generator->data->unlockGoldAmount;
            if (upgrade->Owner() == &player ? gold > 0 && price > 0 : price > 0 && price <= gold) {
                return choose("upgrading the weapon generator", upgrade->gameObject());
            }
        }
    }

    // After the opening: stay on the station upgrade being paid, else go to the cheapest one it
    // can pay in full.
    StationUpgrade* bestUpgrade = nullptr;
    StationUpgrade* beingPaid = nullptr;
    int bestUpgradePrice = std::numeric_limits<int>::max();
    _scene.ForEachComponent<StationUpgrade>([&](StationUpgrade& pad) {
        if (beingPaid || pad.AtTop() || !pad.Data()) return;
        const int price = pad.Data()->unlockGoldAmount;
        if (price <= 0) return;
        if (pad.Owner() == &player && gold > 0) {
            beingPaid = &pad;
            return;
        }
        if (price <= gold && price < bestUpgradePrice) {
            bestUpgradePrice = price;
            bestUpgrade = &pad;
        }
    });
    if (beingPaid) return choose("upgrading " + beingPaid->Data()->key, beingPaid->gameObject());
    if (bestUpgrade) return choose("upgrading " + bestUpgrade->Data()->key, bestUpgrade->gameObject());

    // A point it can pay in full (the cheapest), or a rewarded one: it opens by a watched advert,
    // or without one when none can be had.
    UnlockPoint* bestPoint = nullptr;
    int bestMissing = std::numeric_limits<int>::max();
    for (UnlockPoint* point : points) {
        if (!point->data) continue;
        const int missing = point->data->unlockGoldAmount - point->data->paidAmount;
        if (point->data->rewarded) {
            const auto rest = _restFromRewarded.find(point->data->slotID);
            if (rest == _restFromRewarded.end() || now >= rest->second) {
                return choose("opening the rewarded " + point->data->unlockItemKey, point->gameObject());
            }
            continue;
        }
        if (missing > 0 && missing <= gold && missing < bestMissing) {
            bestMissing = missing;
            bestPoint = point;
        }
    }
    if (bestPoint) return choose("buying " + bestPoint->data->unlockItemKey, bestPoint->gameObject());

    // A crew member it can pay in full: hired crew farm on their own.
    for (CrewHRController* platform : platforms) {
        const CrewHRItem* offer = platform->FirstLandedOffer();
        if (offer && offer->data && offer->data->payment > 0 && offer->data->payment <= gold) {
            return choose("hiring crew", platform->gameObject());
        }
    }

    // Gold waiting on a store's pile.
    for (StoreController* store : stores) {
        if (store->paymentStack && !store->paymentStack->items.empty()) {
            return choose("collecting pay at a store", store->gameObject());
        }
    }

    // A full bag that nobody wants goes in the bin.
    if (bagFull) {
        if (auto* bin = _scene.FindComponent<TrashBinController>()) return choose("emptying the bag", bin->gameObject());
    }

    // Fetch what the clients want; with no clients yet, any goods will do.
    FactoryController* bestFactory = nullptr;
    float bestFactoryScore = std::numeric_limits<float>::max();
    _scene.ForEachComponent<FactoryController>([&](FactoryController& factory) {
        if (!factory.data) return;
        const std::string& type = factory.data->itemData.type;
        const bool isWanted = wanted.count(type) != 0;
        if (!wanted.empty() && !isWanted) return;
        const float score = FlatDistance(here, factory.gameObject().Position());
        if (score < bestFactoryScore) {
            bestFactoryScore = score;
            bestFactory = &factory;
        }
    });
    if (bestFactory && !bagFull) return choose("fetching " + bestFactory->data->itemData.type, bestFactory->gameObject());

    // A point it can pay partly: coins paid now are coins it need not carry later.
    for (UnlockPoint* point : points) {
        if (point->data && !point->data->rewarded && gold > 0) return choose("saving up for " + point->data->unlockItemKey, point->gameObject());
    }
    if (bestFactory) return choose("waiting at " + bestFactory->data->itemData.type, bestFactory->gameObject());
    if (!stores.empty()) return choose("waiting for clients", stores.front()->gameObject());
    return false;
}

}  // namespace dw

namespace dw {

// --- battles ---

float AutoPlayer::CrewStrength() const {
    float strength = 0.0f;
    if (auto* player = _scene.FindComponent<OwnerController>()) {
        const CrewController* crew = player->crewController.Get();
        strength += StrengthOf(crew ? crew->weaponController.Get() : nullptr);
    }
    for (BotCrewController* bot : _scene.FindComponents<BotCrewController>()) {
        const CrewController* crew = bot->crew.Get();
        if (!crew || crew->IsDeath) continue;
        strength += StrengthOf(crew->weaponController.Get());
    }
    return strength;
}

float AutoPlayer::EnemyStrength(const EnemyRaftData& raft) const {
    float strength = 0.0f;
    for (const auto& enemy : raft.crewData) {
        // An empty crew record still counts, as an unarmed enemy.
        const WeaponType weapon = enemy ? enemy->weapon.type : WeaponType::None;
        strength += _fighters ? StrengthOf(_fighters->enemy, weapon) : Strength(100, 10);
    }
    return strength;
}

int AutoPlayer::WeakestRaft() const {
    const BattleMapController* map = BattleMapController::Instance();
    if (!map || !map->dataManager) return -1;
    const ChapterStatus& status = *map->dataManager->chapterStatus;
    int weakest = -1;
    float weakestStrength = std::numeric_limits<float>::max();
    for (const auto& ref : map->Markers()) {
        const EnemyInfoHandler* marker = ref.Get();
        if (!marker || marker->IsDefeated() || marker->index >= static_cast<int>(status.enemyRaftData.size())) continue;
        const float strength = EnemyStrength(*status.enemyRaftData[static_cast<size_t>(marker->index)]);
        if (strength < weakestStrength) {
            weakestStrength = strength;
            weakest = marker->index;
        }
    }
    return weakest;
}

bool AutoPlayer::PickBattleTrigger(OwnerController& player, Target& out) {
    BattleTrigger* trigger = _scene.FindComponent<BattleTrigger>();
    const BattleMapController* map = BattleMapController::Instance();
    if (!trigger || !map || !map->dataManager) return false;
    int armed = 0;
    for (BotCrewController* bot : _scene.FindComponents<BotCrewController>()) {
        const CrewController* crew = bot->crew.Get();
        if (crew && !crew->IsDeath && crew->data && crew->data->weapon.type != WeaponType::None) ++armed;
    }
    const double now = _scene.GetTime().time;
    if (armed == 0) {
        _armedSince = now;
        return false;
    }
    const int raft = WeakestRaft();
    if (raft < 0) return false;
    const auto& record = map->dataManager->chapterStatus->enemyRaftData[static_cast<size_t>(raft)];
    // Outmatched, it still goes after a while with what it has: what a lost battle kills stays
    // dead, so the next attempt meets fewer.
    const bool waitedLongEnough = now - std::max(_lastBattleEnd, _armedSince) >= BattlePatience;
    if (CrewStrength() < EnemyStrength(*record) * OutmatchedRatio && !waitedLongEnough) return false;

    if (trigger->inBattleTrigger && trigger->inBattleTrigger->Value()) {
        UIButton* button = trigger->battleButton.Get();
        const auto* fader = map->gameObject().GetComponent<BattleUIHandler>();
        if (button && button->interactable && !(fader && fader->IsMapEnabled())) button->Press();
    }
    out.name = "going to battle";
    out.place = &trigger->gameObject();
    out.point = StandPoint(trigger->gameObject());
    (void)player;
    return true;
}

void AutoPlayer::PickOnTheMap() {
    BattleMapController* map = BattleMapController::Instance();
    const auto* fader = map ? map->gameObject().GetComponent<BattleUIHandler>() : nullptr;
    if (!fader || !fader->IsMapEnabled()) return;
    const GameManager* director = GameManager::Instance();
    if (director && director->isTargetSelected) return;  // the chosen marker is filling up
    const int raft = WeakestRaft();
    if (EnemyInfoHandler* marker = raft >= 0 ? map->Marker(raft) : nullptr) {
        if (UIButton* fight = marker->gameObject().GetComponentInChildren<UIButton>()) {
            fight->Press();
            return;
        }
    }
    // Nothing it may fight: close the map again.
    std::vector<UIButton*> buttons;
    map->gameObject().GetComponentsInChildren(buttons);
    for (UIButton* button : buttons) {
        if (button->gameObject().name == "CloseButton") button->Press();
    }
}

glm::vec3 AutoPlayer::ThroughTheGate(const GameManager& director, glm::vec3 here, glm::vec3 goal, bool stepIn) {
    // Between the two decks the only way is the gate: a straight line from a corner of one deck
    // to the far side of the other runs into the rails.
    const GameObject* gate = director.boatLeftCollider.Get();
    const Collider* shape = gate ? gate->GetComponent<Collider>() : nullptr;
    if (!gate || !shape || gate->ActiveSelf()) return goal;
    const glm::vec3 localHere = gate->InverseTransformPoint(here);
    const glm::vec3 localGoal = gate->InverseTransformPoint(goal);
    if ((localHere.x < 0.0f) == (localGoal.x < 0.0f)) return goal;  // same side
    const float halfGate = shape->size.y / 2 - GateMargin;
    if (std::abs(localHere.z) <= halfGate) return goal;
    // Into the gate's mouth on this side first.
    const float side = localHere.x < 0.0f ? -1.0f : 1.0f;
    const glm::vec3 mouth = gate->TransformPoint({side * GateMargin, 0.0f, std::clamp(localHere.z, -halfGate, halfGate)});
    // Stopped at the mouth yet still beside it (it came along the rail, as from an upgrade pad by
    // the sea): a step further in, or it would stand there for good.
    if (stepIn && FlatDistance(here, mouth) < ArriveRadius) {
        const float inside = std::max(halfGate - ArriveRadius, 0.0f);
        return gate->TransformPoint({side * GateMargin, 0.0f, std::clamp(localHere.z, -inside, inside)});
    }
    return mouth;
}

void AutoPlayer::PickFightTarget(OwnerController& player, const GameManager& director, Target& out) const {
    GameObject* home = player.spawnPosition.Get();
    const glm::vec3 here = player.gameObject().Position();
    const LateGame* late = _scene.FindComponent<LateGame>();
    const bool stepIn = late && late->Begun();
    auto stay = [&](const std::string& name, GameObject* place) {
        out.name = name;
        out.place = place ? place : &player.gameObject();
        out.point = ThroughTheGate(director, here, place ? place->Position() : here, stepIn);
    };
    EnemyRaftController* raft = director.EnemyRaft();
    const GameObject* camera = director.battleSequenceCamera.Get();
    if (!raft || !raft->data || raft->IsSinking() || (camera && camera->ActiveSelf())) {
        stay("watching the enemy raft", home);
        return;
    }
    if (raft->data->crewData.empty()) {
        if (raft->treasureStack && !raft->data->treasure.itemData.empty()) {
            stay("collecting the treasure", &raft->treasureStack->gameObject());
            return;
        }
        stay("sailing home with the treasure", home);
        return;
    }
    if (!director.isTargetSelected) {
        stay("falling back", home);
        return;
    }
    // Joins the crew on the enemy deck while healthy and while a bot is there to take the blows.
    const CrewController* crew = player.crewController.Get();
    const WeaponController* weapon = crew ? crew->weaponController.Get() : nullptr;
    const float pool = weapon ? static_cast<float>(std::max(weapon->healthPool.Value(), 1)) : 100.0f;
    const float health = static_cast<float>(player.health.Value()) / pool;
    const bool botsFight = director.dataManager && !director.dataManager->crew->list.empty();
    if (!botsFight || health < RetreatHealth) {
        stay("holding the deck", home);
        return;
    }
    GameObject* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (EnemyCrewController* enemy : raft->Crew()) {
        const float d = FlatDistance(here, enemy->gameObject().Position());
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &enemy->gameObject();
        }
    }
    stay("fighting", nearest ? nearest : home);
}

}  // namespace dw
