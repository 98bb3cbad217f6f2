#include "game/battle/BotCrewController.h"

#include "game/content/CrewTemplates.h"
#include "game/content/CrewTuning.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/battle/HealthController.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "platform/core/GameObject.h"
#include "platform/json/DataFile.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

using test::StationFixture;

// Something other than the member that runs a walk on it, as the hiring platform does.
class Walker : public Component {};

// Real physics, the real station and crew templates with quick values, a store at +x, and
// members hired through the data store onto two crew places, at 60 frames per second.
class BotCrewTest : public StationFixture {
protected:
    BotCrewTest() {
        crewTuning.hire.crewPriceList = {10, 20};
        crewTuning.bot.bag = test::TestStack(2, 0.1f);
        for (float x : {-1.0f, 1.0f}) {
            GameObject& place = scene.CreateObject("CrewPlace");
            place.SetLocalPosition({x, 0.0f, -4.0f});
            crewPlaces.emplace_back(&place);
        }
        Build("Gold");  // registers the goods and stations first
        crewContext.dataManager = dataManager;
        crewContext.fighter = std::make_shared<FighterTuning>(FighterTuning::Load(DataDirectory()));
        RegisterFighterTemplates(registry, *crewContext.fighter);
        dataManager->RegisterHealthBarWiring(LinkHealthBar);
        RegisterCrewTemplates(registry, crewTuning, crewContext);
        RegisterCrewInitializers(*dataManager);
        dataManager->Init(crewPlaces);
    }

    // A store whose first client wants one fish.
    StoreController& MakeStore(glm::vec3 at) {
        GameObject& object = Build("Store");
        object.SetLocalPosition(at);
        auto& store = *object.GetComponent<StoreController>();
        store.Listen(*context.orderCompleteEvent, [this] { ++ordersCompleted; });
        store.Init(std::make_shared<StoreData>());
        return store;
    }

    FactoryController& MakeFactory(const std::string& key, const std::string& type, glm::vec3 at) {
        GameObject& object = Build(key);
        object.SetLocalPosition(at);
        auto& factory = *object.GetComponent<FactoryController>();
        auto record = std::make_shared<FactoryData>();
        record->key = key;
        record->itemData.type = type;
        factory.Init(record);
        return factory;
    }

    BotCrewController& Hire() {
        BotCrewController* bot = dataManager->CreateCrewData();
        EXPECT_NE(bot, nullptr);
        return *bot;
    }

    static float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    PhysicsWorld physics{scene};
    CrewTuning crewTuning;
    CrewContext crewContext;
    std::vector<Ref<GameObject>> crewPlaces;
    int ordersCompleted = 0;
};

TEST_F(BotCrewTest, DirectionIsTakenOnlyWhileListening) {
    BotCrewController& bot = Hire();
    bot.SetDirection({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(bot.Direction(), glm::vec3(1.0f, 0.0f, 0.0f)) << "Init starts listening";
    bot.StopListen();
    EXPECT_EQ(bot.Direction(), glm::vec3(0.0f));
    bot.SetDirection({0.0f, 0.0f, 1.0f});
    EXPECT_EQ(bot.Direction(), glm::vec3(0.0f)) << "ignored while not listening";
    bot.StartListen();
    bot.SetDirection({0.0f, 0.0f, 1.0f});
    bot.StopListen();
    bot.ClearDirection();
    EXPECT_EQ(bot.Direction(), glm::vec3(0.0f)) << "clearing works whether listening or not";
}

// The whole farming cycle through the real loop and physics, with nobody else on the raft: the
// member walks to the fish factory, fills its bag there, walks to the store and the store takes
// the fish its client ordered.
TEST_F(BotCrewTest, HiredMemberCarriesOrderedGoodsFromFactoryToStoreOnItsOwn) {
    StoreController& store = MakeStore({4.0f, 0.0f, 2.0f});
    FactoryController& factory = MakeFactory("FishFactory", "Fish", {-4.0f, 0.0f, 2.0f});
    BotCrewController& bot = Hire();
    ASSERT_EQ(scene.FindComponent<OwnerController>(), nullptr);

    bool reachedFactory = false;
    bool filledBag = false;
    for (int frame = 0; frame < 40 * 60 && ordersCompleted == 0; ++frame) {
        Step();
        reachedFactory |= !factory.InsideCrews().empty();
        filledBag |= bot.crew->bagStack->IsFull();
    }
    EXPECT_TRUE(reachedFactory);
    EXPECT_TRUE(filledBag);
    EXPECT_EQ(ordersCompleted, 1) << "the store's client got its fish from the member";
    EXPECT_FALSE(store.InsideCrews().empty()) << "the member delivered standing in the store";
    EXPECT_EQ(Carried(*bot.crew), 1) << "the store took only the one fish ordered; the loop never empties the bag";
}

TEST_F(BotCrewTest, MemberStaysPutWhileNoFactoryMakesWhatIsOrdered) {
    MakeStore({4.0f, 0.0f, 2.0f});
    MakeFactory("WoodFactory", "Wood", {-4.0f, 0.0f, 2.0f});
    BotCrewController& bot = Hire();
    const glm::vec3 start = bot.gameObject().Position();
    RunSeconds(12.0);
    EXPECT_LT(FlatDistance(bot.gameObject().Position(), start), 0.01f);
    EXPECT_EQ(bot.Direction(), glm::vec3(0.0f));
    EXPECT_TRUE(bot.IsFarming()) << "it keeps retrying";
}

// Regression guard: a walk run by another owner must end quietly once the member is gone.
TEST_F(BotCrewTest, DeathDropsTheRecordAtOnceAndTheBodyTwoSecondsLater) {
    BotCrewController& first = Hire();
    BotCrewController& second = Hire();
    const std::shared_ptr<BotCrewData> kept = second.data;
    Ref<GameObject> body = &first.gameObject();
    Walker& walker = scene.CreateObject("Walker").AddComponent<Walker>();
    const SequenceHandle walk = walker.StartSequence(first.MoveToPositionProgress({0.0f, 0.0f, 50.0f}, 0.2f));
    Step();

    // Killed the way a battle kills: its health runs out.
    auto* health = first.gameObject().GetComponent<HealthController>();
    ASSERT_NE(health, nullptr);
    ASSERT_TRUE(health->health.IsLinked());
    health->health.Linked()->SetValue(0);
    ASSERT_EQ(dataManager->crew->list.size(), 1u);
    EXPECT_EQ(dataManager->crew->list.front(), kept);
    EXPECT_TRUE(first.crew->IsDeath);
    EXPECT_EQ(first.Direction(), glm::vec3(0.0f));
    EXPECT_FALSE(first.IsFarming());

    RunSeconds(BotCrewController::DeathDestroyDelay - 0.1);
    EXPECT_TRUE(body) << "not yet at 1.9 s";
    EXPECT_EQ(first.Direction(), glm::vec3(0.0f)) << "a dead member does not listen to the walk";
    RunSeconds(0.2);
    EXPECT_FALSE(body) << "gone at 2.1 s";
    Step();
    EXPECT_FALSE(walker.IsSequenceRunning(walk));
    EXPECT_TRUE(second.IsFarming());
}

}  // namespace
}  // namespace dw
