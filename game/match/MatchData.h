#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

enum class MatchState : int32_t { Created = 0, Loaded = 1, Begin = 2, End = 3 };

// The player's result.
enum class MatchResultType : int32_t { Draw = 0, Win = 1, Lose = 2 };

const char* ToString(MatchResultType result);

struct MatchData {
    struct PlayerData {
        std::string UserID;
        std::string Name;
        bool IsBot = false;  // never set: the opponent is a bot that plays no moves
    };

    int32_t MatchID = 0;              // never assigned
    std::vector<PlayerData> players;  // 0 the player, 1 the opponent
};

}  // namespace dw
