#pragma once

// The saved upgrades of the stations that stand on the raft. They come after the opening and
// are saved under a key of their own, so a save from before them loads as it always did.

#include "platform/json/JsonRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dw {

struct StationUpgradeData {
    int32_t slotID = 0;
    std::string key;               // the unlock item key of the station in that slot
    int32_t level = 0;             // tiers bought, from 0
    int32_t unlockGoldAmount = 0;  // gold still missing for the next tier; counts down coin by coin
};
DW_RECORD_JSON(StationUpgradeData, slotID, key, level, unlockGoldAmount)

struct StationUpgradeContainer {
    std::vector<std::shared_ptr<StationUpgradeData>> list;
};
DW_RECORD_JSON(StationUpgradeContainer, list)

}  // namespace dw
