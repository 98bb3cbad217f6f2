/*
 * Checks the gold counter and the sign of a full stack against the values they show. The counter
 * follows its variable by itself, both in its text and in a pulse of its scale. The sign is tested
 * twice: on a bare stack, where the test calls Refresh after each change, and on the player built
 * from the templates, where it must follow the bag without such a call.
 */
#include "game/content/PlayerTemplate.h"
#include "game/player/GoldView.h"
#include "game/player/MaxSign.h"
#include "platform/ui/UIText.h"
#include "tests/support/PlayerFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace dw {
namespace {

using test::PlayerFixture;

// Division drops the rest instead of rounding: 1999 gives 1K and 2500000 gives 2M. Amounts below
// 1000 are written in full, and so are negative ones of any size in the table, such as -5000.
TEST(GoldViewTest, ShortFormShowsWholeThousandsAndMillionsOnly) {
    struct Row {
        int64_t amount;
        const char* text;
    };
    for (const Row row : {Row{0, "0"}, Row{999, "999"}, Row{1000, "1K"}, Row{1999, "1K"}, Row{999999, "999K"},
                          Row{1000000, "1M"}, Row{2500000, "2M"}, Row{-5, "-5"}, Row{-5000, "-5000"}}) {
        EXPECT_EQ(GoldView::GetShorthandedVersion(row.amount), row.text) << row.amount;
    }
}

class IndicatorTest : public PlayerFixture {};

TEST_F(IndicatorTest, EveryChangeOfTheCounterPulsesAndTheTextShowsTheLast) {
    auto gold = MakeVariable<int>("gold", 7);
    GameObject& counter = scene.CreateObject("GoldCounter");
    AddGoldView(counter, gold);
    Step(2);
    EXPECT_EQ(counter.GetComponent<UIText>()->text, "7") << "shown from the start";
    RunSeconds(0.5);
    // Taken once the start has settled, so that the count below measures only the new pulses.
    const size_t idle = scene.Tweens().ActiveCount();

    gold->SetValue(12);
    // No frame runs between the two changes, so both pulses are still active when they are
    // counted.
    gold->SetValue(12500);
    EXPECT_EQ(counter.GetComponent<UIText>()->text, "12K");
    EXPECT_EQ(scene.Tweens().ActiveCount(), idle + 2) << "one pulse per change";
    Step(9);  // 0.15 s: the peak of the pulse
    EXPECT_NEAR(counter.LocalScale().x, GoldView::PulseScale, 1e-4f);
    RunSeconds(0.5);
    EXPECT_NEAR(counter.LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(IndicatorTest, MaxSignShowsWhileTheStackIsFullCountingFlights) {
    StackController& stack = MakeStack("Pile", {0.0f, 0.0f, 0.0f}, 5);
    GameObject& holder = scene.CreateObject("Sign");
    GameObject& mark = scene.CreateObject("Mark", &holder);
    auto& sign = holder.AddComponent<MaxSign>();
    sign.stack = &stack;
    sign.signObject = &mark;
    Step();
    EXPECT_FALSE(mark.ActiveSelf());

    // No frame runs in this loop, so the items have claimed their places but not arrived. Four of
    // five places leave the sign hidden.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(stack.AddItem(&MakeLoose("Wood", {2.0f, 0.0f, 0.0f}, false)));
    sign.Refresh();
    EXPECT_FALSE(mark.ActiveSelf());
    ASSERT_TRUE(stack.AddItem(&MakeLoose("Wood", {2.0f, 0.0f, 0.0f}, false)));
    sign.Refresh();
    EXPECT_TRUE(mark.ActiveSelf()) << "the fifth place is claimed while the item still flies";

    RunSeconds(0.5);
    ASSERT_NE(stack.TakeLastItem(), nullptr);
    sign.Refresh();
    EXPECT_FALSE(mark.ActiveSelf());
}

TEST_F(IndicatorTest, ThePlayersMaxSignFollowsTheBag) {
    // The limit is set before the templates are registered and the player is made, so it is in
    // place for both steps. With 2 places the second item fills the bag.
    tuning.bag.itemLimit = 2;
    RegisterPlayerTemplates(registry, tuning);
    OwnerController& owner = MakePlayer();
    GameObject* mark = owner.gameObject().FindChild("MaxSign")->FindChild("MaxText");
    ASSERT_NE(mark, nullptr);
    Carry(owner, "Gold");
    EXPECT_FALSE(mark->ActiveSelf());
    Carry(owner, "Gold");
    EXPECT_TRUE(mark->ActiveSelf());
    Bag(owner).TakeLastItem();
    EXPECT_FALSE(mark->ActiveSelf());
}

}  // namespace
}  // namespace dw
