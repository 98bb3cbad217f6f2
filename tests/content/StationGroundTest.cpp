#include "game/content/RaftGame.h"
#include "game/player/CrewController.h"
#include "game/player/GridController.h"
#include "game/player/OwnerController.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/FactoryController.h"
#include "game/stations/ShedWalls.h"
#include "game/stations/StationUpgrade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/LateRaftSave.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr float ItemHalfSide = 0.2f;  // m, half the width of a coin or good lying on a pile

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
    const glm::vec2 size = c.shape == Collider::Shape::Circle ? glm::vec2(2 * c.radius) : c.size;
    for (float x : {-0.5f, 0.5f}) {
        for (float z : {-0.5f, 0.5f}) g.Take(c.gameObject().TransformPoint(c.center + glm::vec3(x * size.x, 0.0f, z * size.y)));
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

// A factory's solid walls, in world x and z (sheds stand square to the deck).
Ground WallsOf(const Collider& c) {
    Ground g{"walls " + PathOf(c.gameObject()), SlotOf(c.gameObject())};
    for (float x : {-0.5f, 0.5f}) {
        for (float z : {-0.5f, 0.5f}) g.Take(c.gameObject().TransformPoint(c.center + glm::vec3(x * c.size.x, 0.0f, z * c.size.y)));
    }
    return g;
}

std::vector<const Collider*> Sheds(Scene& scene) {
    std::vector<const Collider*> sheds;
    for (const FactoryController* factory : scene.FindComponents<FactoryController>()) {
        const Collider* walls = factory->gameObject().FindComponentInChildren<Collider>(
            [](const Collider& c) { return c.gameObject().name == "Shed"; });
        if (walls) sheds.push_back(walls);
    }
    return sheds;
}

class StationGroundTest : public test::RaftGameFixture {
protected:
    OwnerController& Player() { return *game->Player(); }
    glm::vec3 PlayerAt() { return Player().gameObject().Position(); }
    void PutPlayer(glm::vec3 at) {
        Player().gameObject().GetComponent<Rigidbody>()->MovePosition(at);
        Frames(2);
    }
    // Holds the stick towards `way` for a while, as a player running into something would.
    void Push(glm::vec2 way, double seconds) {
        auto& stick = *game->GetScene().FindComponent<FloatingJoystick>();
        for (double t = 0; t < seconds; t += RaftGame::FrameTime) {
            stick.SetDirection(way);
            Frames(1);
        }
        stick.SetDirection(glm::vec2(0.0f));
    }
    float BodyRadius() { return Player().gameObject().GetComponent<Collider>()->radius; }
};

// A late game with every station built and every upgrade pad out: no two stations' pads or
// piles share ground, so coins paid to one never land on another and no pad is stood on by
// mistake.
TEST_F(StationGroundTest, NoTwoStationsPadsOrPilesShareGround) {
    test::WriteEveryStation(save.Path());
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
    // The floor gold and the bin are the raft's own.
    for (const Collider* c : scene.FindComponents<Collider>()) {
        if (c->isTrigger && SlotOf(c->gameObject()) == "the raft" && c->gameObject().tag != "RaftSpace" &&
            c->gameObject().tag != "Player") {
            ground.push_back(PadOf(*c));
        }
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

    // A shed's walls stand on none of that ground but its own factory's, which reaches round
    // the shed to the door.
    const std::vector<const Collider*> sheds = Sheds(scene);
    ASSERT_EQ(sheds.size(), 6u) << "walls on every factory";
    for (const Collider* shed : sheds) EXPECT_FALSE(shed->isTrigger) << "the walls of " << SlotOf(shed->gameObject()) << " are solid";
    std::string covered;
    for (const Collider* shed : sheds) {
        const Ground walls = WallsOf(*shed);
        const GameObject& factory = *shed->gameObject().Parent();
        for (const Ground& g : ground) {
            if (g.station == walls.station && g.what == "pad " + PathOf(factory)) continue;  // its own trading ground, round the shed
            if (walls.Overlaps(g)) covered += walls.Show() + " stand on " + g.Show() + "\n";
        }
    }
    EXPECT_TRUE(covered.empty()) << covered;
}

// The player, running at a shed from any side it can be come at, is stopped outside its walls.
TEST_F(StationGroundTest, ThePlayerIsStoppedOutsideEveryShed) {
    test::WriteEveryStation(save.Path());
    StartGame();
    Frames(3);
    const float radius = BodyRadius();
    const glm::vec2 sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    int walked = 0;
    for (const Collider* shed : Sheds(game->GetScene())) {
        const GameObject& walls = shed->gameObject();
        const glm::vec3 centre = walls.TransformPoint(shed->center);
        const glm::vec2 half = shed->size * 0.5f;  // sheds stand square to the deck
        for (glm::vec2 side : sides) {
            const float reach = glm::dot(glm::abs(side), half);
            const glm::vec3 start = centre + glm::vec3(side.x, 0.0f, side.y) * (reach + radius + 0.05f);
            // Against a rail there is no room to stand.
            if (std::abs(start.x) > 7.0f - radius || std::abs(start.z) > 9.0f - radius) continue;
            SCOPED_TRACE(SlotOf(walls) + " from (" + std::to_string(side.x) + "," + std::to_string(side.y) + ")");
            PutPlayer(start);
            Push(-side, 2.0);
            const glm::vec3 at = PlayerAt();
            // From the wall to the player's middle, on the side it came from.
            const float gap = glm::dot(side, glm::vec2(at.x - centre.x, at.z - centre.z)) - reach;
            EXPECT_GT(gap, radius - 0.05f) << "the player went into or through the walls, to (" << at.x << "," << at.z << ")";
            EXPECT_LT(gap, radius + 0.1f) << "the player never came up to the walls";
            ++walked;
        }
    }
    EXPECT_GE(walked, 18) << "most sides of the six sheds have room to stand";
}

// From the middle of the deck, straight to each factory's door: the player gets in its trading
// ground and the factory hands its goods over.
TEST_F(StationGroundTest, EveryFactoryTradesWithAPlayerComingFromTheDeck) {
    for (int slot : {2, 0, 4, 7, 9, 10}) {
        SCOPED_TRACE("Slot" + std::to_string(slot));
        game.reset();
        test::TempDir dir;
        test::WriteEveryStation(dir.Path());
        RaftGameOptions options;
        options.saveDirectory = dir.Path();
        game = std::make_unique<RaftGame>(options);
        Frames(3);
        FactoryController* factory = nullptr;
        for (FactoryController* f : game->GetScene().FindComponents<FactoryController>()) {
            if (SlotOf(f->gameObject()) == "Slot" + std::to_string(slot)) factory = f;
        }
        ASSERT_NE(factory, nullptr);
        const glm::vec3 door = factory->botTargetPosition->gameObject().Position();
        PutPlayer({0.0f, 0.0f, door.z});
        auto& stick = *game->GetScene().FindComponent<FloatingJoystick>();
        for (double t = 0; t < 6 && glm::length(glm::vec2(door.x - PlayerAt().x, door.z - PlayerAt().z)) > 0.2f;
             t += RaftGame::FrameTime) {
            const glm::vec3 to = glm::normalize(glm::vec3(door.x - PlayerAt().x, 0.0f, door.z - PlayerAt().z));
            stick.SetDirection({to.x, to.z});
            Frames(1);
        }
        stick.SetDirection(glm::vec2(0.0f));
        EXPECT_LT(glm::length(glm::vec2(door.x - PlayerAt().x, door.z - PlayerAt().z)), 0.3f) << "the way to the door is open";
        Seconds(8);
        const StackController& bag = *Player().crewController->bagStack;
        ASSERT_FALSE(bag.items.empty()) << "the factory handed nothing over";
        EXPECT_EQ(bag.items.front()->data->type, factory->data->itemData.type);
        game.reset();
    }
}

// The way round the sheds, which the crew and the autoplay steer by: from the middle of the
// deck to the lane behind every shed, and back out to the deck past its far side.
TEST_F(StationGroundTest, TheWayRoundLeadsBehindEveryShedAndBack) {
    test::WriteEveryStation(save.Path());
    StartGame();
    Frames(3);
    auto& stick = *game->GetScene().FindComponent<FloatingJoystick>();
    const auto walk = [&](glm::vec3 goal) {
        bool reached = false;
        for (double t = 0; t < 15 && !reached; t += RaftGame::FrameTime) {
            const glm::vec3 here = PlayerAt();
            reached = glm::length(glm::vec2(goal.x - here.x, goal.z - here.z)) < 0.25f;
            glm::vec3 way = ShedWalls::WayRound(game->GetScene(), here, goal, BodyRadius()) - here;
            way.y = 0.0f;
            way = glm::normalize(way);
            stick.SetDirection(reached ? glm::vec2(0.0f) : glm::vec2(way.x, way.z));
            Frames(1);
        }
        stick.SetDirection(glm::vec2(0.0f));
        Frames(30);  // come to rest
        return reached;
    };
    for (const Collider* shed : Sheds(game->GetScene())) {
        SCOPED_TRACE(SlotOf(shed->gameObject()));
        const glm::vec3 centre = shed->gameObject().TransformPoint(shed->center);
        const float outward = centre.x < 0.0f ? -1.0f : 1.0f;  // the back wall faces the sea
        const glm::vec3 behind{centre.x + outward * (shed->size.x / 2 + 0.75f), 0.0f, centre.z};
        PutPlayer({0.0f, 0.0f, centre.z});
        EXPECT_TRUE(walk(behind)) << "stuck at (" << PlayerAt().x << "," << PlayerAt().z << ") on the way behind";
        EXPECT_TRUE(walk({0.0f, 0.0f, centre.z})) << "stuck at (" << PlayerAt().x << "," << PlayerAt().z << ") on the way back";
    }
}

}  // namespace
}  // namespace dw
