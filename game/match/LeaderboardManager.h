#pragma once

#include "game/match/LeaderboardData.h"

#include <memory>
#include <string>

namespace dw {

class PrefsStore;

// Generates, loads, orders and stores the local leaderboard: the player and generated opponents,
// who gain a few cups on every lobby visit.
class LeaderboardManager {
public:
    static constexpr const char* LeaderboardKey = "leaderboard";
    static constexpr const char* SelfId = "self";
    static constexpr int Opponents = 29;            // generated on a new board (fewer names, fewer)
    static constexpr int MostGeneratedCups = 99;    // an opponent's cups on a new board, at most
    static constexpr int FewestGainedCups = 1;      // per lobby visit, each opponent
    static constexpr int MostGainedCups = 9;
    // Hostile bounds on a stored board.
    static constexpr size_t MaximumTextBytes = 256 * 1024;
    static constexpr size_t MaximumEntries = 1000;
    static constexpr size_t MaximumFieldBytes = 1024;

    // Loads the stored board, or generates one for the player's name from the names text (one
    // per line). A stored board that cannot be read is kept aside and a new one generated; one
    // without the player's entry gets one, with the league's cups.
    LeaderboardManager(PrefsStore& prefs, const std::string& usernames, const std::string& userName, int leagueCups);

    void SetCurrentCup(int userModelCups);

    LeaderboardData leaderboard;
    std::shared_ptr<BoardUser> selfUser;

private:
    bool LoadLeaderboard(const std::string& userName, int leagueCups);
    void GenerateLeaderboard(const std::string& usernames, const std::string& userName);
    void OrderUserData();
    void Save();

    PrefsStore& _prefs;
};

}  // namespace dw
