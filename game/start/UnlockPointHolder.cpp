/*
 * Fills a fixed set of unlock points from one JSON data file. Load pairs each JSON name with a
 * member of a local holder, so a single loop reads and checks them through pointers. Slots must be
 * in range and distinct, and station keys must be known.
 */
#include "game/start/UnlockPointHolder.h"

#include "game/start/SaveLimits.h"
#include "platform/json/DataFile.h"

#include <set>
#include <string>
#include <utility>

namespace dw {

namespace {
// Unlike slots, keys may repeat between points: seven keys serve eleven points.
const std::set<std::string> StationKeys = {"Store",  "FishFactory",     "WoodFactory",  "MetalFactory",
                                           "CrewHR", "WeaponGenerator", "BattleTrigger"};
}

UnlockPointHolder UnlockPointHolder::Load(const std::filesystem::path& dataDirectory, int slotCount) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    UnlockPointHolder holder;
    const std::pair<const char*, UnlockPointObject*> named[] = {
        {"battleTrigger", &holder.battleTrigger},     {"fishFactory", &holder.fishFactory},
        {"secondFishFactory", &holder.secondFishFactory}, {"woodFactory", &holder.woodFactory},
        {"secondWoodFactory", &holder.secondWoodFactory}, {"metalFactory", &holder.metalFactory},
        {"secondMetalFactory", &holder.secondMetalFactory}, {"hr", &holder.hr},
        {"weaponGenerator", &holder.weaponGenerator}, {"store", &holder.store},
        {"secondStore", &holder.secondStore},
    };
    std::set<int> usedSlots;
    for (const auto& [name, point] : named) {
        const DataNode node = file.Object(name);
        UnlockPointData& data = *point->data;
        // Both bounds are inclusive, so a slotCount of 12 allows 0 to 11.
        data.slotID = node.Int("slotID", 0, slotCount - 1);
        if (!usedSlots.insert(data.slotID).second) node.Fail("slotID", "slot " + std::to_string(data.slotID) + " is used by another point");
        // Shares its upper bound with LimitLoaded, so a price accepted here is not clamped when it
        // comes back from a save.
        data.unlockGoldAmount = node.Int("unlockGoldAmount", 1, MaxPrice);
        data.unlockItemKey = node.String("unlockItemKey");
        if (!StationKeys.count(data.unlockItemKey)) node.Fail("unlockItemKey", QuoteShort(Json(data.unlockItemKey)) + " is not a station");
        data.rewarded = node.Bool("rewarded");
        // Set here, not read from the file: a point starts with nothing paid.
        data.paidAmount = 0;
    }
    return holder;
}

}  // namespace dw
