#pragma once

#include <cstdint>
#include <string>

namespace dw {

enum class Team : int32_t { Blue = 0, Red = 1 };

// One side of the scoreboard.
struct ScoreBoardUserData {
    std::string ID;  // the player's user id, or "Bot"
    std::string Name;
    int32_t Score = 0;
    bool IsMine = false;  // the player's own side (blue)
};

}  // namespace dw
