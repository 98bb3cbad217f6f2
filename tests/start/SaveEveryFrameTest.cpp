#include "game/autoplay/AutoPlayer.h"
#include "game/content/RaftGame.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/OwnedGold.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace dw {
namespace {

struct Window {
    const char* name;
    double from;  // s of game time
    double to;
    bool servesClients;  // the demo has a store serving by then
    friend void PrintTo(const Window& c, std::ostream* out) { *out << c.name; }
};

// A new game played by the autoplay demo, saved and loaded again at every frame of the window:
// each load holds exactly the gold the running game owned when it saved.
class SaveEveryFrameTest : public ::testing::TestWithParam<Window> {
protected:
    static constexpr long long WholeGameEvery = 10;  // frames
};

TEST_P(SaveEveryFrameTest, EachSaveAndLoadKeepsEveryCoinThePlayerOwns) {
    const Window window = GetParam();
    test::TempDir save;
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    auto game = std::make_unique<RaftGame>(options);
    AutoPlayer brain(game->GetScene(), &game->Publishing());

    int ordersCompleted = 0;
    long long coinsToPlayer = 0;
    Connection orders = game->Events().orderComplete->Connect([&] { ++ordersCompleted; });
    Connection coins = game->Data().playerGoldAmount->changedWithHistory.Connect([&](int now, int before) {
        if (now > before) coinsToPlayer += now - before;
    });

    const auto first = static_cast<long long>(window.from / RaftGame::FrameTime + 0.5);
    const auto last = static_cast<long long>(window.to / RaftGame::FrameTime + 0.5);
    for (long long frame = 0; frame < last; ++frame) {
        brain.Steer();
        game->Frame();
        if (frame < first) continue;
        if (frame == first) ordersCompleted = 0, coinsToPlayer = 0;

        const long long owned = test::OwnedGold(*game, true);
        game->Data().SaveToPrefs();
        const double now = game->GetScene().GetTime().time;
        {
            // The save read back, as the next start reads it.
            PrefsStore prefs(save.Path());
            DataManager data(prefs);
            data.LoadFromPrefs();
            ASSERT_EQ(test::OwnedGold(data), owned) << "a save at " << now << " s (frame " << frame << ") lost or made gold";
        }
        if (frame % WholeGameEvery == 0) {
            // And a whole game started on it now and then: its world built from the records.
            {
                RaftGame loaded(options);
                ASSERT_EQ(test::OwnedGold(loaded, false), owned) << "the game started on the save at " << now << " s";
            }  // its end saves the same state; the running game's next save replaces it
            game->MakeCurrent();
        }
    }
    EXPECT_GE(game->Data().playerLevel->Value(), 2) << "the opening went on while it was saved every frame";
    if (window.servesClients) {
        EXPECT_GT(ordersCompleted, 0) << "the window holds a store's serve-and-pay cycle";
        EXPECT_GT(coinsToPlayer, 0) << "and its pile's gold handed to the player";
    } else {
        EXPECT_GE(coinsToPlayer, DataManager::InitialGroundGold) << "the floor coins flew to the player";
    }
    orders.Disconnect();
    coins.Disconnect();
}

// The first 30 s of a new game in three parts that run side by side: the floor coins flying to
// the player and the first purchases, then clients served and paid and their gold handed over.
INSTANTIATE_TEST_SUITE_P(Opening, SaveEveryFrameTest,
                         ::testing::Values(Window{"FloorCoinsAndFirstPurchases", 0.0, 10.0, false},
                                           Window{"FirstClientsServedAndPaid", 10.0, 20.0, true},
                                           Window{"MoreClientsServedAndPaid", 20.0, 30.0, true}),
                         [](const ::testing::TestParamInfo<Window>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace dw
