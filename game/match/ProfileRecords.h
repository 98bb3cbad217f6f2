#pragma once

#include "platform/json/JsonRecord.h"

#include <string>

namespace dw {

// The match screens' own profile, stored under keys of its own beside the raft game's save.

struct UserModel {
    std::string id;    // the device's unique identifier
    std::string name;  // the display name, as the player typed it
};

struct ExperienceModel {
    int level = 1;  // starts at 1
    int exp = 0;    // points within the current level
};

struct LeagueModel {
    int cups = 0;
};

// Declared beside the others; nothing reads, writes or stores them yet.
struct TreasureModel {
    int gold = 50;
    int diamond = 0;
};

struct ProfileModel {
    int cups1 = 0;
    int cups2 = 0;
    int cups3 = 0;
    int cups4 = 0;
};

DW_RECORD_JSON(UserModel, id, name)
DW_RECORD_JSON(ExperienceModel, level, exp)
DW_RECORD_JSON(LeagueModel, cups)

}  // namespace dw
