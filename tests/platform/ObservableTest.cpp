/*
 * Checks who hears a change, with what values and for how long. Connect hands back a Connection
 * that owns the link, so the tests keep it in a local, and the link ends when that object is
 * destroyed, reassigned or disconnected. Listeners append to local vectors or counters, which are
 * compared after the raises. Several listeners change the event or variable while it is raising,
 * to fix what the running raise and the next one may reach.
 */
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/observable/Event.h"
#include "platform/observable/ObservableList.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace dw {
namespace {

// Hears the gold counter for as long as it lives.
class GoldListener : public Component {
public:
    // The lambda holds a raw `this`, so the link must not outlast the component. Listen gives it
    // that lifetime, and no Connection is kept here.
    explicit GoldListener(IntVariable& gold) { Listen(gold.changed, [this](int v) { heard.push_back(v); }); }
    std::vector<int> heard;
};

// From 5, the three calls give the pairs (8,5), (8,8) and (5,8): a set does not compare with the
// old value, and Reset goes back to the constructor's 5 and raises like a set.
TEST(Observable, VariableRaisesBothChangedEvents) {
    IntVariable gold("playerGoldAmount", 5);
    std::vector<int> values;
    std::vector<std::pair<int, int>> pairs;
    Connection a = gold.changed.Connect([&](int v) { values.push_back(v); });
    Connection b = gold.changedWithHistory.Connect([&](int now, int before) { pairs.emplace_back(now, before); });
    gold.SetValue(8);
    gold = 8;  // the same value still raises
    gold.Reset();
    EXPECT_EQ(values, (std::vector<int>{8, 8, 5}));
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{8, 5}, {8, 8}, {5, 8}}));
    EXPECT_EQ(gold.Value(), 5);
}

// A listener that sets the variable again must not make the outer raise report the inner value.
TEST(Observable, ReentrantSetKeepsEachPairConsistent) {
    // SetValue(9) raises `changed` first; the clamp then sets 3, and that inner set finishes both
    // of its raises, giving (3,9). Only then does the outer set raise its history, which must
    // still say (9,0) although the variable already holds 3.
    IntVariable level("playerLevel", 0);
    std::vector<std::pair<int, int>> pairs;
    Connection clamp = level.changed.Connect([&](int v) {
        // The condition ends the recursion: the inner raise passes 3 and sets nothing.
        if (v > 3) level.SetValue(3);
    });
    Connection history = level.changedWithHistory.Connect([&](int now, int before) { pairs.emplace_back(now, before); });
    level.SetValue(9);
    EXPECT_EQ(level.Value(), 3);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{3, 9}, {9, 0}}));
}

TEST(Observable, ConnectionDisconnectsWhenDestroyed) {
    Event<int> hit;
    int heard = 0;
    {
        Connection c = hit.Connect([&](int) { ++heard; });
        hit.Raise(1);
        // The link moves along with the object: `c` is left empty, raise 2 is still heard, and the
        // end of the block cuts the link through `moved`.
        Connection moved = std::move(c);
        EXPECT_FALSE(c.IsConnected());
        hit.Raise(2);
    }
    hit.Raise(3);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(hit.ListenerCount(), 0u);

    Connection assigned = hit.Connect([&](int) { ++heard; });
    // For a moment both listeners are connected, then the assignment drops the first. Raise 4
    // therefore adds 10 and not 11, taking `heard` from 2 to 12.
    assigned = hit.Connect([&](int) { heard += 10; });  // the old link goes
    hit.Raise(4);
    EXPECT_EQ(heard, 12);
    assigned.Disconnect();
    // Disconnecting twice is allowed and changes nothing.
    assigned.Disconnect();
    EXPECT_EQ(hit.ListenerCount(), 0u);
}

// The event is destroyed at the end of the inner block while `c` still refers to it, so Disconnect
// has to cope with an event that is gone.
TEST(Observable, ConnectionMayOutliveItsEvent) {
    Connection c;
    {
        Event<> closed;
        c = closed.Connect([] {});
    }
    c.Disconnect();
    EXPECT_FALSE(c.IsConnected());
}

TEST(Observable, RaiseSkipsListenersRemovedDuringItAndAddedOnesWaitForTheNext) {
    Event<> battleStarted;
    std::vector<int> order;
    // Optionals let a listener end or create a link from inside its own call.
    std::optional<Connection> second;
    std::optional<Connection> late;
    Connection first = battleStarted.Connect([&] {
        order.push_back(1);
        second.reset();
        // Without the check, the second raise would replace the link that is about to hear it.
        if (!late) late = battleStarted.Connect([&] { order.push_back(3); });
    });
    second = battleStarted.Connect([&] { order.push_back(2); });
    battleStarted.Raise();
    EXPECT_EQ(order, (std::vector<int>{1}));
    battleStarted.Raise();
    EXPECT_EQ(order, (std::vector<int>{1, 1, 3}));
}

TEST(Observable, RaiseKeepsItsSnapshotForAnyNumberOfListeners) {
    // A raise copies its listeners for few and for many alike: the first removes the last and
    // adds one; the removed one is skipped at once, the added one first hears the next raise.
    for (int count = 1; count <= 7; ++count) {
        // With 3 listeners, raise 1 gives 10 and 11, since listener 2 is removed before its turn;
        // raise 2 gives 20, 21 and then 29 from the added one.
        SCOPED_TRACE(::testing::Message() << count << " listeners");
        Event<int> coins;
        std::vector<int> heard;
        std::vector<std::optional<Connection>> listeners(static_cast<size_t>(count));
        std::optional<Connection> added;
        for (int i = 0; i < count; ++i) {
            listeners[static_cast<size_t>(i)] = coins.Connect([&, i](int raise) {
                heard.push_back(raise * 10 + i);
                if (i != 0) return;
                // With a single listener the last is also the first, so it stays and is heard in
                // both raises.
                if (count > 1) listeners.back().reset();
                if (!added) added = coins.Connect([&](int r) { heard.push_back(r * 10 + 9); });
            });
        }
        coins.Raise(1);
        coins.Raise(2);
        std::vector<int> expected;
        for (int raise = 1; raise <= 2; ++raise) {
            for (int i = 0; i < (count > 1 ? count - 1 : 1); ++i) expected.push_back(raise * 10 + i);
            if (raise == 2) expected.push_back(29);
        }
        EXPECT_EQ(heard, expected);
    }
}

// The listener destroys its own link while it is running; the raise must survive that, and the
// second raise finds nobody.
TEST(Observable, ListenerMayDisconnectItselfDuringTheRaise) {
    Event<int> unlock;
    int heard = 0;
    std::optional<Connection> self;
    self = unlock.Connect([&](int) {
        ++heard;
        self.reset();
    });
    unlock.Raise(1);
    unlock.Raise(2);
    EXPECT_EQ(heard, 1);
}

TEST(Observable, ComponentListensForAsLongAsItLives) {
    Scene scene;
    IntVariable gold("gold");
    GameObject& owner = scene.CreateObject("owner");
    GoldListener& listener = owner.AddComponent<GoldListener>(gold);
    gold = 3;
    EXPECT_EQ(listener.heard, (std::vector<int>{3}));
    scene.Destroy(&owner);
    // Destroy only marks the owner. The component and its link go at the end of this frame, so the
    // frame has to run before the next set.
    scene.Frame(1.0f / 60);
    gold = 4;  // would reach a deleted component if the connection outlived it
    EXPECT_EQ(gold.changed.ListenerCount(), 0u);
}

// A linked reference reads the variable at each call, so it gives 40 and not the 10 it was made
// with; an unset one reads 0.
TEST(Observable, ReferenceHoldsAConstantOrFollowsAVariable) {
    auto price = MakeVariable<int>("price", 10);
    IntReference linked = price;
    IntReference constant = 25;
    IntReference none;
    price->SetValue(40);
    EXPECT_EQ(linked.Value(), 40);
    EXPECT_TRUE(linked.IsLinked());
    EXPECT_EQ(constant.Value(), 25);
    EXPECT_FALSE(constant.IsLinked());
    EXPECT_EQ(static_cast<int>(none), 0);
}

TEST(Observable, ObservableListRaisesOnEveryChange) {
    ObservableList<int> levels({1, 2});
    int changes = 0;
    Connection c = levels.changed.Connect([&] { ++changes; });
    levels.Add(3);
    levels.Set(0, 7);
    // Replacing all the items counts as one change, however many there are.
    levels.Assign({4, 5, 6, 7});
    EXPECT_EQ(levels.Items(), (std::vector<int>{4, 5, 6, 7}));
    levels.Clear();
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(levels.Empty());
    // A failed Set throws before it raises, so the count stays at 4.
    EXPECT_THROW(levels.Set(0, 1), std::out_of_range);
    EXPECT_EQ(changes, 4);
}

// A copy of an event has listeners of its own: raising it must not reach the original's. A
// moved-from event can still be raised, and reaches nobody.
TEST(Observable, CopiedEventsDoNotShareListeners) {
    IntVariable original("gold");
    int heard = 0;
    Connection c = original.changed.Connect([&](int) { ++heard; });
    IntVariable copy = original;
    copy = 5;
    EXPECT_EQ(heard, 0);
    original = 6;
    EXPECT_EQ(heard, 1);

    Event<> source;
    Connection d = source.Connect([&] { ++heard; });
    // The listener goes along with the move: `moved` reaches it and takes `heard` to 2, while
    // `source` is left with none.
    Event<> moved = std::move(source);
    moved.Raise();
    source.Raise();
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace dw
