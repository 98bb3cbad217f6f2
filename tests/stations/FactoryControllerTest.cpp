/*
 * Steps factories built from the station templates through time and checks when items are made,
 * when they enter the saved pile and which member receives them. MakeFactory builds the object,
 * fills a record and hands it to Init, which rebuilds saved items and may start the first new one
 * within the call. Tests that need other limits change the shared tuning before building. Members
 * enter and leave by direct trigger calls, and the checks compare bags, pile and the count of
 * generated items after a number of frames.
 */
#include "game/stations/FactoryController.h"

#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dw {
namespace {

using test::StationFixture;

class FactoryControllerTest : public StationFixture {
protected:
    // A fish factory in place, Init with a record whose pile holds `preloaded` fish.
    FactoryController& MakeFactory(int preloaded = 0) {
        GameObject& object = Build("FishFactory");
        auto& factory = *object.GetComponent<FactoryController>();
        record = std::make_shared<FactoryData>();
        record->key = "FishFactory";
        record->itemData.type = "Fish";
        // Saved fish have to be in the record before Init, which rebuilds them in place: with five
        // preloaded, five have landed as soon as this method returns.
        Fill(record->stack, "Fish", preloaded);
        // Listening comes before Init because Init starts the first item inside the call. Attached
        // afterwards, the listener would miss it and `generated` would still be 0 at a test's
        // first check.
        factory.Listen(factory.OnGenerateItem, [this](StackItem* item) {
            ++generated;
            lastGenerated = item;
            lastGeneratedWasHidden = !item->gameObject().ActiveSelf();
        });
        factory.Init(record);
        return factory;
    }

    std::shared_ptr<FactoryData> record;
    int generated = 0;
    // A Ref turns false once its object is destroyed, so a test can ask whether the item still
    // exists before reading it.
    Ref<StackItem> lastGenerated;
    // Noted inside the event, since the same item is shown a little later and could no longer
    // prove that it began hidden.
    bool lastGeneratedWasHidden = false;
};

TEST_F(FactoryControllerTest, MadeItemIsHiddenThenShownAfterTheDelayInUnscaledTime) {
    FactoryController& factory = MakeFactory();
    ASSERT_EQ(generated, 1) << "the first item is started at Init";
    EXPECT_TRUE(lastGeneratedWasHidden);
    EXPECT_EQ(lastGenerated->gameObject().Parent(), factory.spawnPoint.Get());
    EXPECT_EQ(Count(*factory.stack), 0) << "a pending item is not in the record yet";

    // Game time stands still; the delayed add runs on unscaled time all the same.
    scene.GetTime().timeScale = 0.0f;
    RunSeconds(0.15);
    ASSERT_TRUE(lastGenerated);
    EXPECT_TRUE(lastGenerated->gameObject().ActiveSelf());
    EXPECT_EQ(Count(*factory.stack), 1);
    EXPECT_EQ(lastGenerated->data->type, "Fish");
    EXPECT_EQ(record->stack.itemData.size(), 1u) << "the pile writes into the factory's own record";
    EXPECT_EQ(generated, 1) << "the next item waits for game time";
}

TEST_F(FactoryControllerTest, StopsAtTheLimitAndResumesTheFrameAfterAnItemLeaves) {
    tuning.factories[0].pile.itemLimit = 3;
    FactoryController& factory = MakeFactory();
    RunSeconds(5.0);
    EXPECT_EQ(generated, 3);
    // Made and landed are both 3, so no fourth item was started and left waiting for room.
    EXPECT_EQ(Landed(*factory.stack), 3);

    StackItem* taken = factory.stack->TakeLastItem("Fish");
    ASSERT_NE(taken, nullptr);
    scene.Destroy(&taken->gameObject());
    Step();
    EXPECT_EQ(generated, 4) << "production tests for room every frame";
    RunSeconds(5.0);
    // One item left and one place became free, so one more is made, 3 - 1 + 1 = 3, and the total
    // stays at 4.
    EXPECT_EQ(generated, 4);
    EXPECT_EQ(Count(*factory.stack), 3);
}

TEST_F(FactoryControllerTest, PlayerIsServedFirstWhileItsBagHasRoom) {
    // A preloaded pile, full, so every item handed out was there at load.
    tuning.factories[0].pile.itemLimit = 5;
    FactoryController& factory = MakeFactory(5);
    EXPECT_EQ(Landed(*factory.stack), 5) << "saved items are rebuilt in place";
    EXPECT_EQ(generated, 0);
    CrewController& first = MakeCrew("Crew1", false, 10);
    CrewController& second = MakeCrew("Crew2", false, 10);
    CrewController& player = MakeCrew("Player", true, 10);
    // The player enters last on purpose: if service went by order of entry, the first crew member
    // would get the fish.
    factory.OnTriggerEnter(first.gameObject());
    factory.OnTriggerEnter(second.gameObject());
    factory.OnTriggerEnter(player.gameObject());

    RunSeconds(2.0);
    // At least five rather than exactly five, because each fish handed out frees a place and the
    // factory can make more within the two seconds.
    EXPECT_GE(Carried(player), 5);
    EXPECT_EQ(Carried(first), 0);
    EXPECT_EQ(Carried(second), 0);
}

TEST_F(FactoryControllerTest, FullPlayerBagLetsTheDrawFallOnAnyoneInside) {
    tuning.factories[0].collectItemFrequency = 0.0f;  // a draw on every frame with a landed item
    tuning.factories[0].pile.itemLimit = 60;
    FactoryController& factory = MakeFactory(60);
    // One wood in a bag of one: the player is full from the start and can take nothing, yet still
    // counts as inside.
    CrewController& player = MakeCrew("Player", true, 1, {"Wood"});
    // Room for 100 is more than one fish in each of the 90 frames below, so this bag cannot fill
    // up and distort the count.
    CrewController& crew = MakeCrew("Crew", false, 100);
    factory.OnTriggerEnter(player.gameObject());

    // Only the full player inside: every draw lands on it and nothing moves.
    Step(30);
    EXPECT_EQ(Carried(player), 1);
    EXPECT_EQ(Landed(*factory.stack), 60);

    // Player and crew: draws are uniform over both, one draw a frame (a hand-over's zero wait
    // ends next frame, a draw on the full player tries again next frame), so about 45 items in
    // 90 frames; skipping full bags would give 90.
    factory.OnTriggerEnter(crew.gameObject());
    Step(90);
    const int given = Carried(crew);
    // Ninety draws at one half have a mean of 45 and a standard deviation of about 4.7, so both
    // bounds lie more than three deviations away and chance seldom decides the result.
    EXPECT_GT(given, 30);
    EXPECT_LT(given, 65) << "a full bag must stay in the draw";
    EXPECT_EQ(Carried(player), 1);
}

TEST_F(FactoryControllerTest, MemberWhoLeavesStopsReceivingAtOnceAndKeepsWhatItGot) {
    tuning.factories[0].pile.itemLimit = 8;
    FactoryController& factory = MakeFactory(8);
    CrewController& crew = MakeCrew("Crew", false, 10);
    factory.OnTriggerEnter(crew.gameObject());
    RunSeconds(0.25);
    // Read before the exit. A second later both Carried and Landed must equal this number, so
    // nothing is added, lost or left in the air.
    const int received = Carried(crew);
    ASSERT_GE(received, 2);

    factory.OnTriggerExit(crew.gameObject());
    EXPECT_TRUE(factory.InsideCrews().empty());
    RunSeconds(1.0);
    EXPECT_EQ(Carried(crew), received);
    EXPECT_EQ(Landed(*crew.bagStack), received) << "items already taken fly on into the bag";
}

TEST_F(FactoryControllerTest, OnlyPlayerTaggedMembersCountAsInside) {
    FactoryController& factory = MakeFactory();
    CrewController& crew = MakeCrew("Crew", false, 10);
    // This member has the crew component but the wrong tag, and the stranger below has the
    // reverse. A check of just one condition would let one of them in.
    crew.gameObject().tag = "Item";
    factory.OnTriggerEnter(crew.gameObject());
    GameObject& stranger = scene.CreateObject("Stranger");
    stranger.tag = "Player";  // tagged, but no crew component
    factory.OnTriggerEnter(stranger);
    EXPECT_TRUE(factory.InsideCrews().empty());
}

TEST_F(FactoryControllerTest, EveryKindMakesItsOwnGoods) {
    for (const char* key : {"WoodFactory", "MetalFactory"}) {
        GameObject& object = Build(key);
        auto& factory = *object.GetComponent<FactoryController>();
        auto data = std::make_shared<FactoryData>();
        data->key = key;
        data->itemData.type = std::string(key) == "WoodFactory" ? "Wood" : "Metal";
        factory.Init(data);
        // Long enough for the first item to land and too short for a second, hence exactly one in
        // the record.
        RunSeconds(0.3);
        ASSERT_EQ(data->stack.itemData.size(), 1u) << key;
        EXPECT_EQ(data->stack.itemData[0]->type, data->itemData.type);
    }
}

}  // namespace
}  // namespace dw
