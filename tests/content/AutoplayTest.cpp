#include "game/autoplay/AutoPlayer.h"
#include "game/player/StackController.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/RaftGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace dw {
namespace {

// The autoplay demo on the whole raft game: it steers through the joystick only.
class AutoplayTest : public test::RaftGameFixture {
protected:
    void Play(double seconds, const std::function<bool()>& stopWhen = {}) {
        if (!brain) brain.emplace(game->GetScene(), &game->Publishing());
        const auto frames = static_cast<long long>(seconds / RaftGame::FrameTime);
        for (long long i = 0; i < frames; ++i) {
            brain->Steer();
            game->Frame();
            if (stopWhen && stopWhen()) return;
        }
    }
    void Restart(uint64_t seed = 1) {
        brain.reset();
        game.reset();  // ends the scene, which saves
        StartGame({}, AdsMode::Shown, seed);
    }
    std::map<std::string, std::string> SavedEntries() {
        std::map<std::string, std::string> entries;
        for (const auto& entry : game->Prefs().Entries()) entries[entry.key] = entry.value;
        return entries;
    }
    // The milestone of the opening: fish factory and store built, the hiring point offered,
    // and gold earned from clients on top of the ten floor coins.
    void ExpectOpeningDone(long long goldEarned) {
        EXPECT_GE(Data().playerLevel->Value(), 3);
        ASSERT_GE(Data().factory->list.size(), 1u);
        EXPECT_EQ(Data().factory->list[0]->key, "FishFactory");
        EXPECT_GE(Data().store->list.size(), 1u);
        EXPECT_GT(goldEarned, DataManager::InitialGroundGold) << "clients paid gold that reached the counter";
        const auto events = DesignEvents();
        ASSERT_GE(events.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
                  (std::vector<std::string>{"unlock_fish", "unlock_store", "unlock_hr"}));
    }
    long long WatchEarnings() {
        earnings = Data().playerGoldAmount->changedWithHistory.Connect([this](int now, int before) {
            if (now > before) earned += now - before;
        });
        return earned;
    }

    std::optional<AutoPlayer> brain;
    Connection earnings;
    long long earned = 0;
};

TEST_F(AutoplayTest, OpensTheRaftAndSellsForEverySeed) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        earnings.Disconnect();
        brain.reset();
        game.reset();
        std::filesystem::remove_all(save.Path());
        earned = 0;
        StartGame({}, AdsMode::Shown, seed);
        WatchEarnings();
        Play(120);
        ExpectOpeningDone(earned);
    }
}

TEST_F(AutoplayTest, SameSeedGivesTheSameSaveKeyByKey) {
    StartGame();
    Play(60);
    game->End();
    const auto first = SavedEntries();

    test::TempDir other;
    RaftGameOptions options;
    options.saveDirectory = other.Path();
    game = std::make_unique<RaftGame>(options);
    brain.reset();
    Play(60);
    game->End();
    EXPECT_EQ(SavedEntries(), first);
}

TEST_F(AutoplayTest, StoppedRunResumesWithPaymentsPilesAndOrdersKept) {
    StartGame();
    WatchEarnings();
    // Stop while the store's point is partly paid.
    Play(60, [this] {
        for (const auto& point : Data().unlockPoint->list) {
            if (point->unlockItemKey == "Store" && point->paidAmount > 0 && point->paidAmount < point->unlockGoldAmount) return true;
        }
        return false;
    });
    ASSERT_EQ(Data().unlockPoint->list.size(), 1u) << "stopped on the store's point";
    const int paid = Data().unlockPoint->list[0]->paidAmount;
    Restart();
    ASSERT_EQ(Data().unlockPoint->list.size(), 1u);
    EXPECT_EQ(Data().unlockPoint->list[0]->paidAmount, paid) << "a partly paid point keeps its payment";

    // Play on until the factory has a pile and a client has an order in progress, then stop.
    Play(60, [this] {
        if (Data().factory->list.empty() || Data().store->list.empty()) return false;
        const auto& store = *Data().store->list[0];
        return !Data().factory->list[0]->stack.itemData.empty() && !store.clients.empty() &&
               !store.clients[0]->stack.itemData.empty();
    });
    game->End();
    const auto saved = SavedEntries();
    Restart();
    // What the rebuilt stations hold is what was saved: piles, clients, orders and baskets.
    EXPECT_EQ(ToJsonText(*Data().factory), saved.at("factoryData"));
    // The store's queue may already have called a new client in behind the saved ones.
    const auto savedStores = FromJsonText<StoreContainer>(saved.at("storeData"));
    ASSERT_EQ(Data().store->list.size(), savedStores.list.size());
    const auto& liveClients = Data().store->list[0]->clients;
    const auto& savedClients = savedStores.list[0]->clients;
    ASSERT_GE(liveClients.size(), savedClients.size());
    for (size_t i = 0; i < savedClients.size(); ++i) {
        EXPECT_EQ(ToJsonText(*liveClients[i]), ToJsonText(*savedClients[i])) << "client " << i;
    }
    EXPECT_EQ(ToJsonText(Data().store->list[0]->stack), ToJsonText(savedStores.list[0]->stack));
    EXPECT_EQ(Data().playerLevel->Value(), std::stoi(saved.at("playerLevel")));

    WatchEarnings();
    Play(120);
    ExpectOpeningDone(earned + DataManager::InitialGroundGold);
}

}  // namespace
}  // namespace dw
