// Faults of the save found by playing the game and editing its store: each test names what was
// lost or invented before.

#include "game/autoplay/AutoPlayer.h"
#include "game/start/GameManager.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/support/OwnedGold.h"
#include "tests/support/RaftGameFixture.h"
#include "tests/support/SqliteReader.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace dw {
namespace {

// A second connection to the game's store, the way another program or a hand edit reaches it.
class RawStore {
public:
    explicit RawStore(const std::filesystem::path& dir) {
        if (sqlite3_open((dir / PrefsStore::FileName).c_str(), &_db) != SQLITE_OK) ADD_FAILURE() << "cannot open";
    }
    ~RawStore() { sqlite3_close(_db); }
    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        sqlite3_free(error);
    }
    // value is an SQL literal: 12, 1.5, 'text'.
    void Put(const std::string& key, const std::string& type, const std::string& value) {
        Exec("INSERT OR REPLACE INTO prefs(key, type, value) VALUES('" + key + "', '" + type + "', " + value + ")");
    }

private:
    sqlite3* _db = nullptr;
};

class SaveFaultsTest : public test::RaftGameFixture {
protected:
    void Play(double seconds, const std::function<bool()>& stopWhen = {}) {
        if (!brain) brain.emplace(game->GetScene(), &game->Publishing());
        const auto frames = static_cast<long long>(seconds / RaftGame::FrameTime + 0.5);
        for (long long i = 0; i < frames; ++i) {
            brain->Steer();
            game->Frame();
            if (stopWhen && stopWhen()) return;
        }
    }
    // Ends the run (the director saves) and starts the game again on the same store.
    void Restart() {
        brain.reset();
        game.reset();
        StartGame();
    }
    void Stop() {
        brain.reset();
        game.reset();
    }
    // The store as a hand edit finds it, with nothing running.
    void Edit(const std::function<void(RawStore&)>& edit) {
        Stop();
        RawStore raw(save.Path());
        edit(raw);
    }
    // Starts on a store that holds only these keys (texts are JSON, the rest integers).
    void StartSaved(const std::map<std::string, std::string>& texts, const std::map<std::string, int>& integers) {
        {
            PrefsStore prefs(save.Path());
            prefs.SetInt("login", 0);
            for (const auto& [key, value] : integers) prefs.SetInt(key, value);
            for (const auto& [key, text] : texts) prefs.SetString(key, text);
            prefs.Save();
        }
        StartGame();
    }
    std::map<std::string, std::string> File() const { return test::ReadPrefsFile(save.Path() / PrefsStore::FileName); }
    bool KeptAside(const std::string& key) {
        for (const auto& row : game->Prefs().Damaged()) {
            if (row.key == key) return true;
        }
        return false;
    }
    // A game of about forty seconds, saved: a fish factory and a store built, gold earned from
    // clients. Leaves nothing running.
    void PlayTheOpening() {
        StartGame();
        Play(40);
        ASSERT_EQ(Data().store->list.size(), 1u);
        ASSERT_EQ(Data().factory->list.size(), 1u);
        Stop();
        savedGold = std::stoi(File().at("playerGoldAmount"));
        ASSERT_GT(savedGold, 0);
    }

    std::optional<AutoPlayer> brain;
    int savedGold = 0;
};

TEST_F(SaveFaultsTest, FloorCoinsFlyingToThePlayerAtASaveAreKeptAndTheOpeningGoesOn) {
    // Before: coins in flight were in no record, and a new game could never reach the 10 gold
    // of its first step.
    StartGame();
    Play(0.5);
    ASSERT_GT(game->Player()->goldStack->UpdateItems.size(), 0u) << "the save happens while coins fly";
    const long long owned = test::OwnedGold(*game);
    Restart();
    EXPECT_EQ(test::OwnedGold(*game, false), owned);
    EXPECT_EQ(owned, DataManager::InitialGroundGold);
    Play(30);
    EXPECT_GE(Data().playerLevel->Value(), 2) << "the fish factory and the store were offered and bought";
}

struct PaySave {
    const char* name;
    double afterOrder;  // s from the order's completion to the save
    friend void PrintTo(const PaySave& c, std::ostream* out) { *out << c.name; }
};

class ServedClientTest : public SaveFaultsTest, public ::testing::WithParamInterface<PaySave> {};

TEST_P(ServedClientTest, PaysItsGoldOnceWhetherTheGameIsSavedMidPaymentOrBeforeItLeaves) {
    // Before: the client's record kept its whole price until it left, so every restart in that
    // moment had it pay again.
    StartGame();
    bool completed = false;
    Connection orders = game->Events().orderComplete->Connect([&] { completed = true; });
    Play(60, [&] { return completed; });
    ASSERT_TRUE(completed) << "the demo served a client within a minute";
    orders.Disconnect();
    const long long owned = test::OwnedGold(*game);  // the client's price counts from here

    Play(GetParam().afterOrder);
    Restart();
    Seconds(5);  // nobody steers; the restored client sails to its place, is done and leaves
    EXPECT_EQ(test::OwnedGold(*game), owned) << "the client paid exactly once";
    for (const auto& client : Data().store->list[0]->clients) {
        EXPECT_FALSE(client->orderList.empty()) << "the served client has gone";
    }
}

INSTANTIATE_TEST_SUITE_P(SaveMoment, ServedClientTest,
                         ::testing::Values(PaySave{"HalfWayThroughThePayment", 0.2},
                                           PaySave{"PaidAndAboutToLeave", 0.55}),
                         [](const ::testing::TestParamInfo<PaySave>& param) { return std::string(param.param.name); });

TEST_F(SaveFaultsTest, PaidGeneratorUpgradeRisesOnceAndTheNewLevelHasItsOwnPrice) {
    // Before: for a second after a level-up the record held price 0, and a save then was read
    // as another paid upgrade (level 0 price 0, then level 1 price 0, then level 2).
    const std::string paidAtLevel0 =
        R"({"list":[{"slotID":8,"level":0,"unlockGoldAmount":0,"generatedItemStack":{"itemData":[]},)"
        R"("receivedItemStacks":[{"itemData":[]},{"itemData":[]}]}]})";
    StartSaved({{"weaponGenerator", paidAtLevel0}}, {{"playerLevel", 12}});
    Frames(10);  // risen, its restart still a second away
    ASSERT_EQ(Data().weaponGenerator->list.size(), 1u);
    EXPECT_EQ(Data().weaponGenerator->list[0]->level, 1);
    const int levelOnePrice = Data().weaponGenerator->list[0]->unlockGoldAmount;
    EXPECT_GT(levelOnePrice, 0) << "the new level's price comes with the level";

    Restart();  // saved inside that second
    Seconds(2);
    EXPECT_EQ(Data().weaponGenerator->list[0]->level, 1);
    EXPECT_EQ(Data().weaponGenerator->list[0]->unlockGoldAmount, levelOnePrice);
    const std::string saved = File().at("weaponGenerator");
    EXPECT_NE(saved.find(R"("level":1,"unlockGoldAmount":)" + std::to_string(levelOnePrice)), std::string::npos)
        << "the level-up was saved at once: " << saved;
}

struct DamagedLogin {
    const char* name;
    const char* type;
    const char* value;  // SQL literal
    friend void PrintTo(const DamagedLogin& c, std::ostream* out) { *out << c.name; }
};

class DamagedLoginTest : public SaveFaultsTest, public ::testing::WithParamInterface<DamagedLogin> {};

TEST_P(DamagedLoginTest, UnreadableMarkerLoadsTheSaveInsteadOfStartingANewGame) {
    // Before: the unreadable marker was moved aside, the first-run branch taken, and the next
    // save overwrote every intact key.
    PlayTheOpening();
    const int gold = savedGold;
    const int step = std::stoi(File().at("playerLevel"));
    const DamagedLogin login = GetParam();
    Edit([&](RawStore& raw) { raw.Put("login", login.type, login.value); });

    StartGame();
    EXPECT_EQ(Data().playerGoldAmount->Value(), gold);
    EXPECT_EQ(Data().playerLevel->Value(), step);
    EXPECT_EQ(Data().store->list.size(), 1u);
    EXPECT_EQ(Data().factory->list.size(), 1u);
    Stop();
    const auto file = File();
    EXPECT_EQ(file.at("login"), "0") << "the marker is written whole again";
    EXPECT_EQ(file.at("playerGoldAmount"), std::to_string(gold));
}

INSTANTIATE_TEST_SUITE_P(Login, DamagedLoginTest,
                         ::testing::Values(DamagedLogin{"RealNumber", "int", "1.5"},
                                           DamagedLogin{"BeyondThirtyTwoBits", "int", "4294967296"},
                                           DamagedLogin{"Text", "text", "'yes'"}),
                         [](const ::testing::TestParamInfo<DamagedLogin>& param) { return std::string(param.param.name); });

TEST_F(SaveFaultsTest, SaveWithoutItsMarkerIsKeptAsideBeforeTheNewGameOverwritesIt) {
    PlayTheOpening();
    const std::string stores = File().at("storeData");
    Edit([](RawStore& raw) { raw.Exec("DELETE FROM prefs WHERE key = 'login'"); });

    StartGame();
    EXPECT_TRUE(Data().store->list.empty()) << "no marker: a new game, as designed";
    bool storesKept = false;
    for (const auto& row : game->Prefs().Damaged()) storesKept |= row.key == "storeData" && row.text == stores;
    EXPECT_TRUE(storesKept) << "the old stores are in prefs_damaged";
}

TEST_F(SaveFaultsTest, IntegerKeyHoldingATextIsKeptAsideNotOverwrittenSilently) {
    const char* keys[] = {"playerGoldAmount", "playerLevel"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        StartSaved({}, {});
        Edit([key](RawStore& raw) { raw.Put(key, "text", "'12'"); });
        StartGame();
        bool kept = false;
        for (const auto& row : game->Prefs().Damaged()) kept |= row.key == key && row.text == "12";
        EXPECT_TRUE(kept);
        Stop();
        EXPECT_EQ(File().at(key), "0") << "the key is written again as an integer";
        std::filesystem::remove_all(save.Path());
        std::filesystem::create_directories(save.Path());
    }
}

struct LostStation {
    const char* name;
    std::vector<const char*> damaged;  // keys made unreadable
    bool free;                         // the store comes back already paid
    friend void PrintTo(const LostStation& c, std::ostream* out) { *out << c.name; }
};

class LostStationTest : public SaveFaultsTest, public ::testing::WithParamInterface<LostStation> {};

TEST_P(LostStationTest, StationTheTutorialOfferedComesBackAsItsPoint) {
    // Before: the store was gone with its list, its point long used, and the tutorial waited
    // for ever for a purchase that could not be paid.
    PlayTheOpening();
    const int gold = savedGold;
    const LostStation lost = GetParam();
    Edit([&](RawStore& raw) {
        for (const char* key : lost.damaged) raw.Put(key, "text", "'{\"list\":[{'");
    });

    StartGame();
    Frames(1);
    const int storeSlot = Data().unlockPointHolder.store.data->slotID;
    bool offered = false;
    for (const auto& point : Data().unlockPoint->list) {
        if (point->slotID != storeSlot) continue;
        offered = true;
        EXPECT_EQ(point->paidAmount, GetParam().free ? point->unlockGoldAmount : 0);
    }
    ASSERT_TRUE(offered) << "the store's point stands in its slot again";
    Seconds(1);
    EXPECT_EQ(Data().store->list.size(), GetParam().free ? 1u : 0u);
    EXPECT_EQ(Data().playerGoldAmount->Value(), gold) << "a paid point costs nothing again";
}

INSTANTIATE_TEST_SUITE_P(Damaged, LostStationTest,
                         ::testing::Values(LostStation{"StoreListOnly", {"storeData"}, true},
                                           LostStation{"StoreAndPointLists", {"storeData", "unlockPointData"}, false}),
                         [](const ::testing::TestParamInfo<LostStation>& param) { return std::string(param.param.name); });

TEST_F(SaveFaultsTest, UnlockPointThatCanNeverBeBoughtDoesNotHoldTheTutorialBack) {
    // Step 2 waits for every point to be bought, then offers the hiring platform 4 s later.
    const std::string fishFactoryInSlot2 = R"({"list":[{"slotID":2,"key":"FishFactory","itemData":{"type":"Fish"}}]})";
    struct Case {
        const char* name;
        std::string points;
        std::string factories;
        size_t factoriesAfter;
    };
    const Case cases[] = {
        {"a second point for one slot",
         R"({"list":[{"slotID":2,"paidAmount":4,"unlockGoldAmount":4,"unlockItemKey":"FishFactory"},)"
         R"({"slotID":2,"paidAmount":0,"unlockGoldAmount":4,"unlockItemKey":"FishFactory"}]})",
         R"({"list":[]})", 1},
        {"a point where a station stands", R"({"list":[{"slotID":2,"unlockGoldAmount":4,"unlockItemKey":"FishFactory"}]})",
         fishFactoryInSlot2, 1},
        {"a point for a slot the raft does not have",
         R"({"list":[{"slotID":40,"unlockGoldAmount":4,"unlockItemKey":"FishFactory"}]})", R"({"list":[]})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSaved({{"unlockPointData", c.points}, {"factoryData", c.factories}}, {{"playerLevel", 2}});
        Seconds(5);
        EXPECT_EQ(Data().playerLevel->Value(), 3) << "the hiring platform was offered";
        EXPECT_EQ(Data().factory->list.size(), c.factoriesAfter) << "never two stations in a slot";
        Stop();
        std::filesystem::remove_all(save.Path());
        std::filesystem::create_directories(save.Path());
    }
}

TEST_F(SaveFaultsTest, SaveRefusedByAnotherConnectionsLockIsReportedKeptAndRetried) {
    // Before: the failure was logged, reported nowhere, and the frame loop waited 5 s for it.
    StartGame();
    Frames(2);
    game->Director()->Save();
    Data().clientLevel->SetValue(3);
    {
        RawStore other(save.Path());
        other.Exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(game->Director()->Save());
        EXPECT_NE(Data().SaveFailure().find("locked"), std::string::npos) << Data().SaveFailure();
        EXPECT_EQ(File().at("clientLevel"), "0");
        Frames(1);
        EXPECT_FALSE(Data().SaveFailure().empty()) << "it stays until a save succeeds";
        other.Exec("ROLLBACK");
    }
    Seconds(GameManager::SaveRetryDelay + 0.1);
    EXPECT_TRUE(Data().SaveFailure().empty()) << "the retry saved";
    EXPECT_EQ(File().at("clientLevel"), "3");
}

TEST_F(SaveFaultsTest, BackgroundCommitRefusedByALockIsReportedKeptRetriedAndWaitedForAtTheEnd) {
    // The play and sim commands commit on the store's writer thread: the failure must still
    // reach SaveFailure(), the retry must still come, and the end must wait for the last commit.
    StartGame();
    Data().commitInBackground = true;
    Frames(2);
    game->Director()->Save();
    Data().Prefs().WaitForCommits();
    Frames(1);
    EXPECT_TRUE(Data().SaveFailure().empty()) << Data().SaveFailure();
    Data().clientLevel->SetValue(3);
    {
        RawStore other(save.Path());
        other.Exec("BEGIN IMMEDIATE");
        game->Director()->Save();
        EXPECT_EQ(Data().Prefs().GetInt("clientLevel"), 3) << "the store reads what it was handed";
        Data().clientLevel->SetValue(4);  // after the save: not in this commit
        Data().Prefs().WaitForCommits();
        Frames(1);
        EXPECT_NE(Data().SaveFailure().find("locked"), std::string::npos) << Data().SaveFailure();
        EXPECT_EQ(File().at("clientLevel"), "0");
        other.Exec("ROLLBACK");
    }
    Seconds(GameManager::SaveRetryDelay + 0.1);
    Data().Prefs().WaitForCommits();
    Frames(1);
    EXPECT_TRUE(Data().SaveFailure().empty()) << "the retry saved";
    EXPECT_EQ(File().at("clientLevel"), "4");
    Data().clientLevel->SetValue(5);
    game->Director()->Save();
    Stop();  // no wait here: the end itself waits for the commit
    EXPECT_EQ(File().at("clientLevel"), "5");
}

TEST_F(SaveFaultsTest, GameSavesEveryIntervalOfGameTimeWithoutAPurchase) {
    // Before: after the last purchase nothing saved until the game stopped; a crash lost it all.
    StartGame();
    Frames(1);
    Data().clientLevel->SetValue(3);
    const double interval = game->Director()->autosaveInterval;
    Seconds(interval - 0.2);
    EXPECT_EQ(File().count("clientLevel"), 0u) << "not yet";
    Seconds(0.4);
    ASSERT_EQ(File().count("clientLevel"), 1u);
    EXPECT_EQ(File().at("clientLevel"), "3");
}

TEST_F(SaveFaultsTest, PaidCrewOfferSavedBeforeTheMemberJoinedJoinsAndIsSavedAtOnce) {
    // Before: an offer saved between its last coin and the member joining came back paid and
    // was never hired.
    StartSaved({{"hireData", R"({"list":[{"slotID":5,"crews":[{"payment":0}]}]})"}}, {{"playerLevel", 3}});
    Seconds(2);
    EXPECT_EQ(Data().crew->list.size(), 1u);
    const auto file = File();
    EXPECT_NE(file.at("crewData"), R"({"list":[]})") << "the hire saved at once";
    EXPECT_EQ(file.at("hireData").find(R"({"payment":0})"), std::string::npos) << file.at("hireData");
}

}  // namespace
}  // namespace dw
