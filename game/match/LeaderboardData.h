#pragma once

#include "platform/json/JsonRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

struct BoardUser {
    std::string id;        // "self" for the player, "fake<number>" for a generated opponent
    int rank = 0;          // 1-based place
    std::string userName;
    int cup = 0;
};

// The local leaderboard, in rank order. Entries are shared so the player's entry stays the
// same object however the list is ordered.
struct LeaderboardData {
    std::vector<std::shared_ptr<BoardUser>> users;
};

DW_RECORD_JSON(BoardUser, id, rank, userName, cup)
DW_RECORD_JSON(LeaderboardData, users)

}  // namespace dw
