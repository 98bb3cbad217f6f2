/*
 * Writes a late game's progress straight into the preference store of a directory, with no game
 * running. Each kind of station goes under its own key as hand-built JSON, and the lists share one
 * range of slot numbers.
 */
#pragma once

#include "game/start/DataManager.h"
#include "platform/prefs/PrefsStore.h"

#include <filesystem>
#include <string>

namespace dw::test {

// Every station the raft offers, built, on the gold and level of a late game.
inline void WriteEveryStation(const std::filesystem::path& dir) {
    PrefsStore prefs(dir);
    prefs.SetInt(DataManager::LoginKey, 0);
    prefs.SetInt(DataManager::PlayerLevelKey, 40);
    prefs.SetInt(DataManager::PlayerGoldAmountKey, 100);
    // A bare member without outer braces, to be spliced between the other members of a factory or
    // store object.
    const std::string empty = R"("stack":{"itemData":[]})";
    std::string factories;
    // Slots 0 to 10 are each used once: six here, then 3 and 1, 5, 8 and 6 in the lists below.
    const struct { int slot; const char* key; const char* type; } built[] = {
        {2, "FishFactory", "Fish"}, {0, "FishFactory", "Fish"},   {4, "WoodFactory", "Wood"},
        {7, "WoodFactory", "Wood"}, {9, "MetalFactory", "Metal"}, {10, "MetalFactory", "Metal"}};
    for (const auto& f : built) {
        // The comma precedes every entry but the first, as JSON allows none after the last.
        if (!factories.empty()) factories += ",";
        factories += R"({"slotID":)" + std::to_string(f.slot) + R"(,"key":")" + f.key + R"(",)" + empty +
                     R"(,"itemData":{"type":")" + f.type + R"(","received":false,"collectableFromGround":false}})";
    }
    prefs.SetString(DataManager::FactoryDataKey, R"({"list":[)" + factories + "]}");
    prefs.SetString(DataManager::StoreDataKey, R"({"list":[{"slotID":3,)" + empty + R"(,"clients":[]},{"slotID":1,)" + empty +
                                                   R"(,"clients":[]}]})");
    prefs.SetString(DataManager::HireDataKey, R"({"list":[{"slotID":5,"crews":[]}]})");
    prefs.SetString(DataManager::WeaponGeneratorKey, R"({"list":[{"slotID":8,"level":2,"unlockGoldAmount":0,)"
                                                     R"("generatedItemStack":{"itemData":[]},"receivedItemStacks":[]}]})");
    prefs.SetString(DataManager::BattleTriggerKey, R"({"list":[{"slotID":6}]})");
    prefs.SetString(DataManager::UnlockPointDataKey, R"({"list":[]})");
    prefs.Save();
}

}  // namespace dw::test
