#include "game/content/RaftGame.h"
#include "game/player/GridController.h"
#include "game/player/StackController.h"
#include "game/stations/StationUpgrade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr float ItemHalfSide = 0.2f;  // m, half the width of a coin or good lying on a pile

// Every station the raft offers, built, on the gold and level of a late game.
void WriteEveryStation(const std::filesystem::path& dir) {
    PrefsStore prefs(dir);
    prefs.SetInt(DataManager::LoginKey, 0);
    prefs.SetInt(DataManager::PlayerLevelKey, 40);
    prefs.SetInt(DataManager::PlayerGoldAmountKey, 100);
    const std::string empty = R"("stack":{"itemData":[]})";
    std::string factories;
    const struct { int slot; const char* key; const char* type; } built[] = {
        {2, "FishFactory", "Fish"}, {0, "FishFactory", "Fish"},   {4, "WoodFactory", "Wood"},
        {7, "WoodFactory", "Wood"}, {9, "MetalFactory", "Metal"}, {10, "MetalFactory", "Metal"}};
    for (const auto& f : built) {
        if (!factories.empty()) factories += ",";
        factories += R"({"slotID":)" + std::to_string(f.slot) + R"(,"key":")" + f.key + R"(",)" + empty +
                     R"(,"itemData":{"type":")" + f.type + R"(","received":false,"collectableFromGround":false}})";
    }
    prefs.SetString(DataManager::FactoryDataKey, R"({"list":[)" + factories + "]}");
    prefs.SetString(DataManager::StoreDataKey, R"({"list":[{"slotID":3,)" + empty + R"(,"clients":[]},{"slotID":1,)" + empty +
                                                   R"(,"clients":[]}]})");
    prefs.SetString(DataManager::HireDataKey, R"({"list":[{"slotID":5,"crews":[]}]})");
    prefs.SetString(DataManager::WeaponGeneratorKey, R"({"list":[{"slotID":8,"level":2,"unlockGoldAmount":0,)"
                                                     R"("generatedItemStack":{"itemData":[]},"receivedItemStacks":[]}]})");
    prefs.SetString(DataManager::BattleTriggerKey, R"({"list":[{"slotID":6}]})");
    prefs.SetString(DataManager::UnlockPointDataKey, R"({"list":[]})");
    prefs.Save();
}

// A patch of deck, in world x and z.
struct Ground {
    std::string what;
    std::string station;  // the slot it belongs to; the floor gold belongs to none
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    void Take(glm::vec3 world) {
        min = glm::min(min, glm::vec2(world.x, world.z));
        max = glm::max(max, glm::vec2(world.x, world.z));
    }
    bool Overlaps(const Ground& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    std::string Show() const {
        std::ostringstream s;
        s << what << " of " << station << " (" << min.x << "," << min.y << ")-(" << max.x << "," << max.y << ")";
        return s.str();
    }
};

std::string SlotOf(const GameObject& object) {
    for (const GameObject* at = &object; at; at = at->Parent()) {
        if (at->name.rfind("Slot", 0) == 0) return at->name;
    }
    return "the raft";
}

std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (const GameObject* at = object.Parent(); at && at->name.rfind("Slot", 0) != 0; at = at->Parent()) {
        path = at->name + "/" + path;
    }
    return path;
}

// Where a player stands to trade with a station: its trigger areas.
Ground PadOf(const Collider& c) {
    Ground g{"pad " + PathOf(c.gameObject()), SlotOf(c.gameObject())};
    for (float x : {-0.5f, 0.5f}) {
        for (float z : {-0.5f, 0.5f}) g.Take(c.gameObject().TransformPoint(c.center + glm::vec3(x * c.size.x, 0.0f, z * c.size.y)));
    }
    return g;
}

// The ground the first layer of a pile covers once full.
Ground PileOf(const StackController& s) {
    Ground g{"pile " + PathOf(s.gameObject()), SlotOf(s.gameObject())};
    const GameObject& anchor = s.stackPoint ? *s.stackPoint.Get() : s.gameObject();
    const int cells = s.grid ? std::clamp(s.itemLimit.Value(), 1, s.grid->CurrentLayout().cells) : 1;
    for (int i = 0; i < cells; ++i) {
        const glm::vec3 at = s.grid ? s.grid->CurrentLayout().Offset(i) : glm::vec3(0.0f);
        for (float x : {-ItemHalfSide, ItemHalfSide}) {
            for (float z : {-ItemHalfSide, ItemHalfSide}) g.Take(anchor.TransformPoint(at + glm::vec3(x, 0.0f, z)));
        }
    }
    return g;
}

class StationGroundTest : public test::RaftGameFixture {};

// A late game with every station built and every upgrade pad out: no two stations' pads or
// piles share ground, so coins paid to one never land on another and no pad is stood on by
// mistake.
TEST_F(StationGroundTest, NoTwoStationsPadsOrPilesShareGround) {
    WriteEveryStation(save.Path());
    StartGame();
    Frames(3);
    Scene& scene = game->GetScene();
    ASSERT_NE(game->Late(), nullptr) << "the late game is on";
    EXPECT_EQ(scene.FindComponents<StationUpgrade>().size(), 10u) << "an upgrade pad at every station but the battle";

    std::vector<Ground> ground;
    for (const Collider* c : scene.FindComponents<Collider>()) {
        if (c->isTrigger && SlotOf(c->gameObject()) != "the raft") ground.push_back(PadOf(*c));
    }
    for (const StackController* s : scene.FindComponents<StackController>()) {
        const std::string slot = SlotOf(s->gameObject());
        // Boats queue on the sea, clear of the deck; crew carry their bags about.
        if (s->gameObject().name == "ClientQueue" || (slot == "the raft" && s->gameObject().name != "GroundGoldStack")) continue;
        ground.push_back(PileOf(*s));
    }
    ASSERT_GE(ground.size(), 30u);

    std::string wrong;
    for (size_t i = 0; i < ground.size(); ++i) {
        for (size_t j = i + 1; j < ground.size(); ++j) {
            if (ground[i].station != ground[j].station && ground[i].Overlaps(ground[j])) {
                wrong += ground[i].Show() + " overlaps " + ground[j].Show() + "\n";
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
}

}  // namespace
}  // namespace dw
