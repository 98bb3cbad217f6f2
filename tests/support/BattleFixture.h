#pragma once

#include "game/battle/BattleMapController.h"
#include "game/battle/BotCrewController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/battle/EnemyRaftController.h"
#include "game/battle/HealthController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/GameManager.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/RaftGameFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace dw::test {

// The whole raft scene with a hired crew, ready to fight: the crew is written into a first
// run's save, and the second run (the one the test plays) builds it from there.
class BattleFixture : public RaftGameFixture {
protected:
    // A game whose crew holds one bot per weapon, in hiring order; the chapter as the map deals it.
    // `furnish` may build stations in the first run.
    RaftGame& StartWithCrew(const std::vector<WeaponType>& bots, std::vector<std::string> samples = {},
                            AdsMode ads = AdsMode::Shown, const std::function<void()>& furnish = {}) {
        StartGame(samples, ads);
        if (furnish) furnish();
        for (size_t i = 0; i < bots.size(); ++i) {
            auto record = std::make_shared<BotCrewData>();
            record->botSpawnID = static_cast<int32_t>(i);
            record->crewData.weapon.type = bots[i];
            Data().crew->list.push_back(record);
        }
        Frames(1);  // the map deals the chapter's rafts
        game->End();
        return Restart(std::move(samples), ads);
    }
    // Ends the run (which saves) and starts the next one on the same save.
    RaftGame& Restart(std::vector<std::string> samples = {}, AdsMode ads = AdsMode::Shown) {
        game.reset();
        StartGame(std::move(samples), ads);
        Frames(2);
        return *game;
    }

    GameManager& Director() { return *game->Director(); }
    BattleMapController& Map() { return *game->BattleMap(); }
    EnemyInfoHandler& Marker(int index) { return *Map().Marker(index); }
    EnemyRaftController* Raft() { return Director().EnemyRaft(); }
    OwnerController& Player() { return *game->Player(); }
    ChapterStatus& Chapter() { return *Data().chapterStatus; }
    std::vector<BotCrewController*> Bots() {
        std::vector<BotCrewController*> bots;
        for (const auto& record : Data().crew->list) {
            if (record->view) bots.push_back(record->view.Get());
        }
        return bots;
    }

    // Gives raft `index` of the chapter these enemies, whatever the designer dealt.
    void SetRaftCrew(int index, const std::vector<WeaponType>& weapons) {
        auto& crew = Chapter().enemyRaftData.at(static_cast<size_t>(index))->crewData;
        crew.clear();
        for (WeaponType weapon : weapons) {
            crew.push_back(std::make_shared<EnemyCrewData>());
            crew.back()->weapon.type = weapon;
        }
    }

    // Runs headless frames until the condition holds; false when `seconds` pass first.
    bool RunUntil(const std::function<bool()>& condition, double seconds) {
        const double end = Now() + seconds;
        while (!condition()) {
            if (Now() >= end) return false;
            game->Frame();
        }
        return true;
    }
    // From the pick to the fight: the raft has docked and its crew is let loose.
    void PickAndDock(int index) {
        Marker(index).StartBattle();
        ASSERT_TRUE(RunUntil([this] { return Raft() != nullptr; }, 5.0)) << "no enemy raft came";
        ASSERT_TRUE(RunUntil([this] { return !Director().battleSequenceCamera->ActiveSelf(); }, 10.0));
    }
    void Teleport(glm::vec3 to) {
        auto* body = Player().gameObject().GetComponent<Rigidbody>();
        body->MovePosition(to);
        body->SetVelocity(glm::vec3(0.0f));
    }
    // Strikes a fighter down as a blow would.
    static void Fell(HealthController& health) { health.SetHealth(0); }

    // The "battle_start" and "battle_end" lines of analytics.jsonl, in order.
    std::vector<Json> BattleEvents() const {
        std::vector<Json> events;
        std::ifstream in(save.Path() / Analytics::FileName);
        for (std::string line; std::getline(in, line);) {
            Json json = Json::parse(line);
            const std::string name = json.at("event").get<std::string>();
            if (name == "battle_start" || name == "battle_end") events.push_back(std::move(json));
        }
        return events;
    }
};

}  // namespace dw::test
