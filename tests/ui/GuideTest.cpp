// The window's guide arrow; built only with the window's sources.
#ifdef DRIFTWOOD_FONTS

#include "app/GuideArrow.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "game/stations/BattleTrigger.h"
#include "game/stations/UnlockPoint.h"
#include "game/tutorial/GoalGuide.h"
#include "tests/support/RaftGameFixture.h"

namespace dw {
namespace {

class GuideTest : public test::RaftGameFixture {};

// Right after the first store, with no point the player can pay, the arrow and the goal line show
// the way to gold (fish from the factory to the store) instead of a point out of reach.
TEST_F(GuideTest, WithNothingToPayForTheGuideShowsTheFishToStoreLoop) {
    StartGame();
    AutoPlayer brain(game->GetScene(), &game->Publishing());
    Scene& scene = game->GetScene();
    for (int frame = 0; frame < 600 * 60 && scene.FindComponents<StoreController>().empty(); ++frame) {
        brain.Steer();
        game->Frame();
    }
    ASSERT_FALSE(scene.FindComponents<StoreController>().empty()) << "the first store is built";
    OwnerController* player = scene.FindComponent<OwnerController>();
    player->gold->SetValue(0);
    const StackController* bag = player->crewController->bagStack.Get();
    const auto positionOf = [](auto* component) { return component->gameObject().Position(); };
    const struct {
        const char* carrying;
        bool goods;
    } cases[] = {{"empty hands", false}, {"goods in the bag", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carrying);
        if (!c.goods) {
            for (const auto& item : bag->items) {
                if (item) scene.Destroy(&item->gameObject());
            }
            const_cast<StackController*>(bag)->items.clear();
        } else {
            const_cast<StackController*>(bag)->items.emplace_back(scene.FindComponent<StackItem>());
        }
        const auto next = app::GuideArrow::NextStep(scene, *player);
        ASSERT_TRUE(next.has_value());
        bool atStation = false;
        if (c.goods) {
            for (auto* store : scene.FindComponents<StoreController>()) atStation = atStation || positionOf(store) == *next;
        } else {
            for (auto* factory : scene.FindComponents<FactoryController>()) {
                atStation = atStation || (factory->data->key == "FishFactory" && positionOf(factory) == *next);
            }
        }
        EXPECT_TRUE(atStation);
        // The goal line says the same as the arrow.
        const std::string goal = CurrentGoal(scene).text;
        EXPECT_EQ(goal.rfind(c.goods ? "Sell your goods at the store" : "Take fish from the fish factory to the store", 0), 0u)
            << goal;
        for (auto* point : scene.FindComponents<UnlockPoint>()) {
            if (point->data && !point->data->rewarded) {
                EXPECT_NE(positionOf(point), *next) << "no point out of reach";
            }
        }
    }
}

// A point on offer that the player cannot pay yet: the goal names the way to gold and how much
// is still wanted, not the point alone.
TEST_F(GuideTest, APointOutOfReachNamesTheWayToItsGold) {
    StartGame();
    AutoPlayer brain(game->GetScene(), &game->Publishing());
    Scene& scene = game->GetScene();
    const auto onOffer = [&]() -> const UnlockPoint* {
        if (scene.FindComponents<StoreController>().empty()) return nullptr;
        for (const UnlockPoint* point : scene.FindComponents<UnlockPoint>()) {
            if (point->data && !point->data->rewarded && point->IsActiveAndEnabled()) return point;
        }
        return nullptr;
    };
    for (int frame = 0; frame < 3600 * 60 && !onOffer(); ++frame) {
        brain.Steer();
        game->Frame();
    }
    const UnlockPoint* point = onOffer();
    ASSERT_NE(point, nullptr) << "a point to pay for after the first store";
    OwnerController* player = scene.FindComponent<OwnerController>();
    const int missing = point->data->unlockGoldAmount - point->data->paidAmount;
    ASSERT_GT(missing, 1);
    player->gold->SetValue(1);
    const std::string goal = CurrentGoal(scene).text;
    EXPECT_NE(goal.find(": " + std::to_string(missing - 1) + " more gold for the "), std::string::npos) << goal;
    EXPECT_NE(goal.find(" the store: "), std::string::npos) << goal;
    player->gold->SetValue(missing);
    EXPECT_EQ(CurrentGoal(scene).text.rfind("Build the ", 0), 0u) << "paid for, it is built";
}

// Once nothing is on offer and a bot is armed, the arrow leads to the battle trigger, where the
// goal panel sends the player.
TEST_F(GuideTest, WithNothingOnOfferAndAnArmedCrewTheArrowLeadsToTheBattleTrigger) {
    StartGame();
    AutoPlayer brain(game->GetScene(), &game->Publishing(), game->Fighters());
    Scene& scene = game->GetScene();
    const auto ledToBattle = [&] { return CurrentGoal(scene).target.has_value(); };
    for (int frame = 0; frame < 3 * 3600 * 60 && !ledToBattle(); ++frame) {
        brain.Steer();
        game->Frame();
    }
    ASSERT_TRUE(ledToBattle()) << "an armed crew with nothing on offer";
    const BattleTrigger* trigger = scene.FindComponent<BattleTrigger>();
    ASSERT_NE(trigger, nullptr);
    // Away from the trigger, so the arrow has somewhere to point.
    game->Player()->gameObject().SetPosition(game->Layout().playerSpawn);
    const auto target = app::GuideArrow::Target(scene);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(*target, trigger->gameObject().Position());
    EXPECT_EQ(CurrentGoal(scene).text, "Go to the battle trigger and pick a raft");
}

}  // namespace
}  // namespace dw

#endif
