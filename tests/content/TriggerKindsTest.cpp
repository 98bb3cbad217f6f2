/*
 * Starts a fresh late-raft game for each row of a table, picks the player or a bot, moves its body
 * into a station's trigger and reads from the station who is inside. The crew rows look for the
 * visitor in the station's list, while the two owner rows compare a single owner with the player's
 * own component. A row needs its game started before the visit and ended after it, because all
 * rows share one save directory.
 */
#include "game/battle/BotCrewController.h"
#include "game/battle/CrewHRController.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "game/stations/WeaponGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/LateRaftSave.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// The stations' triggers meet only the characters their listeners serve. Each row takes the
// real player or a real bot of the late raft onto a station's ground and asks the station
// whether it saw them come in.
class TriggerKindsTest : public test::RaftGameFixture {
protected:
    void StartWithABot() {
        // Rows reuse the directory, so what the row before saved is cleared first; the late raft's
        // files are then written into an empty place.
        for (const auto& entry : std::filesystem::directory_iterator(save.Path())) std::filesystem::remove_all(entry);
        test::WriteEveryStation(save.Path());
        {
            // This first game exists to put one bot into the crew data. The inner block destroys
            // it before StartGame opens the game under test, so two games do not hold the save
            // directory at once.
            RaftGameOptions options;
            options.saveDirectory = save.Path();
            RaftGame first(options);
            auto bot = std::make_shared<BotCrewData>();
            bot->botSpawnID = 0;
            first.Data().crew->list.push_back(bot);
            first.Frame();
        }
        StartGame();
        Frames(3);
    }

    // Puts a character's body in the middle of a station's trigger and steps past the physics.
    void Visit(CrewController& who, const Component& station) {
        const Collider* zone = station.gameObject().GetComponent<Collider>();
        ASSERT_NE(zone, nullptr) << station.gameObject().name << " has no trigger";
        ASSERT_TRUE(zone->isTrigger);
        // The collider's center is given in the station's own space, so it is turned into a world
        // point before the body is sent there. A failed ASSERT above leaves just this method: the
        // row's lambda still goes on to read the station, and the test is marked as failed.
        const glm::vec3 middle = station.gameObject().TransformPoint(zone->center);
        who.gameObject().GetComponent<Rigidbody>()->MovePosition(middle);
        Frames(3);
    }
};

// Matches by address, so some other crew member standing in the same trigger does not count as the
// visitor.
bool HasCrew(const std::vector<Ref<CrewController>>& inside, const CrewController& who) {
    return std::any_of(inside.begin(), inside.end(), [&who](const Ref<CrewController>& c) { return c.Get() == &who; });
}

TEST_F(TriggerKindsTest, EveryStationSeesWhoItServesComeIn) {
    struct Row {
        const char* who;      // "player" or "bot"
        const char* station;  // what the character visits
        std::function<bool(Scene&, CrewController&)> visitAndSee;
    };
    // Each row's lambda visits the station and reports whether it noticed the visitor.
    auto store = [this](Scene& scene, CrewController& who) {
        auto* s = scene.FindComponent<StoreController>();
        Visit(who, *s);
        return HasCrew(s->InsideCrews(), who);
    };
    auto factory = [this](Scene& scene, CrewController& who) {
        auto* f = scene.FindComponent<FactoryController>();
        Visit(who, *f);
        return HasCrew(f->InsideCrews(), who);
    };
    auto forge = [this](Scene& scene, CrewController& who) {
        auto* g = scene.FindComponent<WeaponGenerator>();
        Visit(who, *g);
        return HasCrew(g->InsideCrews(), who);
    };
    const Row rows[] = {
        {"player", "store", store},
        {"bot", "store", store},
        {"player", "factory", factory},
        {"bot", "factory", factory},
        {"player", "weapon generator", forge},
        {"bot", "weapon generator", forge},
        {"player", "the store as its owner",
         [this](Scene& scene, CrewController& who) {
             auto* s = scene.FindComponent<StoreController>();
             Visit(who, *s);
             return s->InsideOwner() == who.gameObject().GetComponent<OwnerController>();
         }},
        {"player", "hiring platform",
         [this](Scene& scene, CrewController& who) {
             auto* h = scene.FindComponent<CrewHRController>();
             Visit(who, *h);
             return h->InsideOwner() == who.gameObject().GetComponent<OwnerController>();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.who) + " at the " + row.station);
        StartWithABot();
        Scene& scene = game->GetScene();
        CrewController* who = nullptr;
        if (std::string(row.who) == "player") {
            who = game->Player()->gameObject().GetComponent<CrewController>();
        } else if (auto* bot = scene.FindComponent<BotCrewController>()) {
            who = bot->gameObject().GetComponent<CrewController>();
        }
        // Stays null when the scene holds no bot; stopping here keeps the row's lambda from
        // dereferencing it.
        ASSERT_NE(who, nullptr);
        EXPECT_TRUE(row.visitAndSee(scene, *who));
        // Ends the game before the next row empties the directory it was started on.
        game.reset();
    }
}

}  // namespace
}  // namespace dw
