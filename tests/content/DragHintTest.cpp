/*
 * Checks when the drag hint leaves the scene: after a press or once the player level moves, and
 * that a game started again from that level shows none.
 */
#include "game/battle/DragToMoveScreen.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

namespace dw::test {
namespace {

class DragHintTest : public RaftGameFixture {
protected:
    // Looks the component up afresh on each call, so null means it has left the scene and no stale
    // pointer is kept.
    DragToMoveScreen* Hint() { return game->GetScene().FindComponent<DragToMoveScreen>(); }
};

TEST_F(DragHintTest, ANewGameShowsTheHintUntilTheFirstPress) {
    StartGame();
    Frames(30);
    ASSERT_NE(Hint(), nullptr);
    game->GetScene().Input().pointerDown = true;
    Frames(1);
    game->GetScene().Input().pointerDown = false;
    Seconds(0.5);
    EXPECT_EQ(Hint(), nullptr) << "faded and gone";
}

TEST_F(DragHintTest, TheHintGoesOnceTheGuidesFirstStepIsDoneAndStaysAwayInLaterGames) {
    StartGame();
    Frames(1);
    ASSERT_NE(Hint(), nullptr);
    Data().playerLevel->SetValue(1);  // moved by keys: no press ever came
    Seconds(0.5);
    EXPECT_EQ(Hint(), nullptr);

    game->End();
    StartGame();
    Frames(1);
    EXPECT_EQ(Hint(), nullptr) << "a game under way has no hint";
}

}  // namespace
}  // namespace dw::test
