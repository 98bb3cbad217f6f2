/*
 * Opens the later part of the game once the player's level reaches openingSteps: it supplies enemy
 * rafts to the battle map and puts upgrade pads beside stations. Update waits for that level,
 * calls Begin once, and from then on looks through the data manager's station lists at intervals.
 * PlacePad joins a station's tiers, its saved record and the function from EffectFor on a new pad,
 * whose Init comes last. Rafts go the other way: the map asks through the lateRaft hook, and
 * RaftFor answers from the designed second chapter or the growth values.
 */
#include "game/content/LateGame.h"

#include "game/battle/BattleMapController.h"
#include "game/battle/CrewHRController.h"
#include "game/content/Look.h"
#include "game/content/ShapeKinds.h"
#include "game/content/StackLayout.h"
#include "game/content/TemplateParts.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StationUpgrade.h"
#include "game/stations/StoreController.h"
#include "game/stations/WeaponGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <algorithm>
#include <cmath>

namespace dw {

LateGame::LateGame() { SetTicks(TickUpdate); }

// The level is compared only until the first success; after that _begun keeps everything running
// even if the level should fall.
void LateGame::Update() {
    if (!dataManager || !tuning || !playerLevel) return;
    if (!_begun) {
        if (playerLevel->Value() < openingSteps) return;
        Begin();
    }
    // The small allowance keeps a look from slipping by a whole frame when the summed time ends a
    // rounding error short of the mark.
    if (time().time + 1e-9 < _nextLook) return;
    _nextLook = time().time + LookInterval;
    PlacePads();
}

// The map may keep the hook longer than this component lives, so it holds a Ref and answers null
// once that is empty.
void LateGame::Begin() {
    _begun = true;
    if (BattleMapController* map = battleMap.Get()) {
        Ref<LateGame> self = this;
        map->lateRaft = [self](int chapterNumber, int index) -> std::shared_ptr<EnemyRaftData> {
            const LateGame* late = self.Get();
            return late ? late->RaftFor(chapterNumber, index) : nullptr;
        };
    }
}

// Null means that there is no raft to offer: no tuning, or a chapter before fromChapter without a
// designed raft. A second-chapter index outside the designed list goes on to the growth rules.
// Grown rafts are drawn anew at each call, so the same chapter and index can give different crews.
std::shared_ptr<EnemyRaftData> LateGame::RaftFor(int chapterNumber, int index) const {
    if (!tuning) return nullptr;
    auto raft = std::make_shared<EnemyRaftData>();
    // Makes one item record per coin; zero or a negative number adds none.
    auto addCoins = [&raft](int coins) {
        for (int i = 0; i < coins; ++i) {
            auto coin = std::make_shared<StackItemData>();
            coin->type = "Gold";
            raft->treasure.itemData.push_back(std::move(coin));
        }
    };
    if (chapterNumber == 2 && index >= 0 && index < static_cast<int>(tuning->secondChapter.size())) {
        const DesignedRaft& designed = tuning->secondChapter[static_cast<size_t>(index)];
        for (WeaponType weapon : designed.crew) {
            auto enemy = std::make_shared<EnemyCrewData>();
            enemy->weapon.type = weapon;
            raft->crewData.push_back(std::move(enemy));
        }
        addCoins(designed.treasure);
        return raft;
    }
    const ChapterGrowth& growth = tuning->growth;
    if (chapterNumber < growth.fromChapter) return nullptr;
    const int past = chapterNumber - growth.fromChapter;
    // The later rafts of a chapter are a little stronger, as the designed chapters are.
    const float along = static_cast<float>(index) / static_cast<float>(ChapterTuning::MaxEnemyInfoCount - 1);
    // Moves the middle from half a spread below the chapter's count to half above it. With a count
    // of 10 and a spread of 2, index 0 gives 9 and the chapter's last raft 11.
    const int middle = static_cast<int>(std::lround(growth.crewCount.At(past) + along * growth.crewSpread - 0.5f * growth.crewSpread));
    // The draw then shifts the middle by up to the spread. At least one enemy remains, and no more
    // than there are places; the inner max keeps the upper limit from falling below 1, which
    // std::clamp does not allow.
    const int count = std::clamp(middle + Random::Range(-growth.crewSpread, growth.crewSpread + 1), 1, std::max(1, enemyCrewPlaces));
    const float helmets = growth.helmetShare.At(past);
    const float shields = growth.shieldShare.At(past);
    for (int i = 0; i < count; ++i) {
        auto enemy = std::make_shared<EnemyCrewData>();
        // The shield share counts only among those who got no helmet. With helmets 0.2 and shields
        // 0.5, about 20% carry all three, 40% sword and shield, and 40% only a sword.
        const float draw = Random::Value();
        if (draw < helmets) {
            enemy->weapon.type = WeaponType::SwordShieldHelmet;
        } else if (Random::Value() < shields) {
            enemy->weapon.type = WeaponType::SwordShield;
        } else {
            enemy->weapon.type = WeaponType::Sword;
        }
        raft->crewData.push_back(std::move(enemy));
    }
    const int perEnemy = static_cast<int>(std::lround(growth.treasurePerEnemy.At(past)));
    // Caps the coin records: 12 enemies at 100 each would make 1200, and 1000 are added.
    addCoins(std::min(count * perEnemy, 1000));
    return raft;
}

// Null both for a slot without an entry and for one whose Ref is empty; PlacePad treats the two
// alike.
StationUpgrade* LateGame::PadIn(int slotID) const {
    auto found = _pads.find(slotID);
    return found == _pads.end() ? nullptr : found->second.Get();
}

// Reads the lists afresh at each look, so a station built later gets its pad too. Factories are
// looked up in the tuning by their own key, the other kinds by a fixed name.
void LateGame::PlacePads() {
    for (const auto& store : dataManager->store->list) {
        if (store) PlacePad(store->slotID, "Store");
    }
    for (const auto& factory : dataManager->factory->list) {
        if (factory) PlacePad(factory->slotID, factory->key);
    }
    for (const auto& hire : dataManager->hr->list) {
        if (hire) PlacePad(hire->slotID, "CrewHR");
    }
    for (const auto& generator : dataManager->weaponGenerator->list) {
        // Its own levels come first; the pads would stand on each other.
        const WeaponGenerator* live = generator ? generator->view.Get() : nullptr;
        if (live && generator->level >= live->MaxLevel()) PlacePad(generator->slotID, "WeaponGenerator");
    }
}

// The early returns leave no mark, so a slot that is not ready, or a director that is not there
// yet, is simply tried again at the next look.
void LateGame::PlacePad(int slotID, const std::string& key) {
    if (PadIn(slotID)) return;
    auto kind = tuning->stations.find(key);
    if (kind == tuning->stations.end() || kind->second.tiers.empty()) return;
    const GameManager* director = GameManager::Instance();
    if (!director || slotID < 0 || slotID >= static_cast<int>(director->slots.size())) return;
    GameObject* slot = director->slots[static_cast<size_t>(slotID)].Get();
    if (!slot) return;

    // A record belongs to a slot and a key together, so a different station in the same slot does
    // not inherit its level. A new record starts at the first tier's price and joins the data
    // manager's list, where later looks find it.
    std::shared_ptr<StationUpgradeData> record;
    for (const auto& saved : dataManager->stationUpgrade->list) {
        if (saved && saved->slotID == slotID && saved->key == key) record = saved;
    }
    if (!record) {
        record = std::make_shared<StationUpgradeData>();
        record->slotID = slotID;
        record->key = key;
        record->unlockGoldAmount = kind->second.tiers.front().price;
        dataManager->stationUpgrade->list.push_back(record);
    }

    GameObject* object = scene().Instantiate(PadTemplate, slot);
    auto* pad = object ? object->GetComponent<StationUpgrade>() : nullptr;
    if (!pad) {
        Log::Error("The \"{}\" template makes no StationUpgrade; slot {} has no upgrade pad", PadTemplate, slotID);
        if (object) scene().Destroy(object);
        _pads[slotID] = nullptr;
        return;
    }
    // The offset is written for slots at negative x and mirrored for the others. With an offset x
    // of 1.5, a slot at x -3 keeps 1.5, one at 3 gets -1.5, and one within 0.5 of the middle gets
    // 0.
    glm::vec3 offset = kind->second.padOffset;
    const float side = slot->LocalPosition().x;
    if (std::abs(side) < 0.5f) {
        offset.x = 0.0f;
    } else if (side > 0.0f) {
        offset.x = -offset.x;
    }
    object->SetLocalPosition(offset);
    pad->tiers = kind->second.tiers;
    pad->publishing = publishing;
    pad->dataManager = dataManager;
    // Taken before Init receives the record, because EffectFor reads the station's present values
    // as the base for the tiers.
    pad->applyLevel = EffectFor(*slot, key);
    // The callback keeps a plain pointer, so the analytics service must outlive the pads. Without
    // one, onRise stays unset.
    if (Analytics* events = analytics) {
        pad->onRise = [events](const StationUpgradeData& upgrade) {
            events->DesignEvent("upgrade_station", Json{{"station", upgrade.key}, {"slot", upgrade.slotID}, {"level", upgrade.level}});
        };
    }
    _pads[slotID] = pad;
    pad->Init(record);
}

// Picks the effect by the component found in the slot; the key only selects the tiers. The key
// must be in the tuning, as PlacePad has checked, since at() throws otherwise.
std::function<void(int)> LateGame::EffectFor(GameObject& slot, const std::string& key) const {
    const std::vector<UpgradeTier> tiers = tuning->stations.at(key).tiers;
    // Levels count from 1: level 1 is tiers[0]. Level 0 or one past the last tier gives null, and
    // the effects then change nothing. The tiers are a copy, so the functions do not depend on the
    // tuning staying alive.
    auto tierAt = [tiers](int level) -> const UpgradeTier* {
        return level > 0 && level <= static_cast<int>(tiers.size()) ? &tiers[static_cast<size_t>(level - 1)] : nullptr;
    };
    if (auto* factory = slot.GetComponentInChildren<FactoryController>()) {
        Ref<FactoryController> station = factory;
        const float built = factory->generateInterval ? factory->generateInterval->Value() : 1.0f;
        return [station, built, tierAt](int level) {
            FactoryController* live = station.Get();
            const UpgradeTier* tier = tierAt(level);
            if (!live || !tier) return;
            // Reckoned from the interval read when the pad was placed, so tiers do not multiply:
            // from 2 s, speed 2 gives 1 s and speed 4 gives 0.5 s. A new variable is made so that
            // other holders of the old one keep their pace.
            live->generateInterval = MakeVariable<float>("UpgradedGenerateInterval", built / tier->speed);
        };
    }
    if (auto* generator = slot.GetComponentInChildren<WeaponGenerator>()) {
        Ref<WeaponGenerator> station = generator;
        const float built = generator->generateInterval ? generator->generateInterval->Value() : 1.0f;
        return [station, built, tierAt](int level) {
            WeaponGenerator* live = station.Get();
            const UpgradeTier* tier = tierAt(level);
            if (live && tier) live->SetGenerateInterval(built / tier->speed);
        };
    }
    if (auto* store = slot.GetComponentInChildren<StoreController>()) {
        Ref<StoreController> station = store;
        // The limits are read once as the base, and each tier's extra is added to that: from 4
        // places, extras of 2 and then 4 give 6 and then 8, not 10.
        const int queue = store->clientStack ? store->clientStack->itemLimit.Value() : 0;
        const int pile = store->paymentStack ? store->paymentStack->itemLimit.Value() : 0;
        return [station, queue, pile, tierAt](int level) {
            StoreController* live = station.Get();
            const UpgradeTier* tier = tierAt(level);
            if (!live || !tier) return;
            live->paymentFactor = tier->pay;
            if (live->clientStack) live->clientStack->itemLimit = IntReference(queue + tier->queue);
            if (live->paymentStack) live->paymentStack->itemLimit = IntReference(pile + tier->pile);
        };
    }
    if (slot.GetComponentInChildren<CrewHRController>()) {
        std::shared_ptr<DataManager> data = dataManager;
        return [data, tierAt](int level) {
            const UpgradeTier* tier = tierAt(level);
            // The recruits' weapon is one value for the whole game, so a lower tier at another
            // station must not take back a better one.
            if (data && tier) data->recruitWeapon = std::max(data->recruitWeapon, tier->recruitWeapon);
        };
    }
    // A slot with none of these components still gets a function that can be called, and it does
    // nothing.
    return [](int) {};
}

void RegisterLateGameTemplates(TemplateRegistry& registry) {
    registry.Register(LateGame::PadTemplate, [](GameObject& root) {
        Scene& scene = root.GetScene();
        AddTrigger(root, {1.2f, 1.2f}).meets = ShapeKind::Owner;  // only the player pays
        auto& upgrade = root.AddComponent<StationUpgrade>();

        GameObject& pad = AddPart(root, "Pad", glm::vec3(0.0f));
        AddLook(pad, MeshShape::Box, {1.2f, 0.05f, 1.2f}, "StationUpgradePad", {0.62f, 0.86f, 0.66f}, {0.0f, 0.025f, 0.0f});
        // The mesh, coins and price ring all hang under this object, so switching it off hides
        // them together while the root's trigger and level label remain.
        upgrade.pad = &pad;
        StackLayout coinLayout;
        coinLayout.itemLimit = 1000;
        coinLayout.moveDuration = 0.3f;
        coinLayout.arcHeight = 0.9f;
        StackController& coins = AddStackObject(pad, "Coins", coinLayout);
        upgrade.goldStack = &coins;
        SinkLandedCoins(upgrade, coins);

        PriceRingLook look;
        look.ring = 56.0f;
        look.fill = 50.0f;
        look.fillColor = {0.3f, 0.75f, 0.4f, 0.9f};
        look.coinSize = {16.0f, 16.0f};
        look.coinOffset = {-17.0f, 0.0f};
        look.priceSize = {44.0f, 22.0f};
        look.priceOffset = {9.0f, 0.0f};
        look.priceFont = 17.0f;
        const PriceRing ring = AddPriceRing(pad, look);
        upgrade.fillImage = ring.fill;
        upgrade.amountText = ring.price;

        // Beside the pad, not on it: the station's tier stays shown once the last one is bought.
        GameObject& labelObject = AddPart(root, "Label", {0.0f, 0.6f, 0.0f});
        labelObject.AddComponent<Canvas>().space = Canvas::Space::World;
        GameObject& label = scene.CreateObject("Level", &labelObject);
        Place(label, {110.0f, 16.0f}, {0.0f, -36.0f});
        auto& labelText = label.AddComponent<UIText>();
        labelText.fontSize = 12.0f;
        labelText.bold = true;
        upgrade.levelText = &labelText;
    });
}

}  // namespace dw
