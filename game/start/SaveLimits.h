#pragma once

#include "game/start/SaveData.h"
#include "game/start/StationUpgradeData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dw {

// The largest values the raft game makes. Data files are checked against them at load, so a
// saved record past one of them was not written by the game; saves are checked against the
// same values, and the arithmetic on saved values stays far from the 32-bit limit.
constexpr int32_t MaxGold = 1'000'000'000;       // coins on the counter; more coins are not counted
constexpr int32_t MaxPrice = 1'000'000;          // coins: an unlock point, a crew member, an upgrade
constexpr int32_t MaxPayment = 10'000;           // coins one client pays for an order
constexpr int32_t MaxOrderAmount = 1'000;        // items of one type in one order
constexpr int32_t MaxLevel = 10'000;             // tutorial step, client level, generator level, chapter
constexpr int32_t MaxStackItems = 100'000;       // items in one saved stack
constexpr int32_t MaxSavedListEntries = 10'000;  // entries of any other saved list

constexpr size_t MaxSavedKeyLength = 256;         // bytes of an item type or a station key
constexpr size_t MapEnemyPlaces = 5;              // enemy rafts a chapter offers on the battle map

// The fields of a loaded record that were past their limits and were brought back within them:
// "storeData: list[0].clients[2].paymentGold 1000000 -> 10000".
using Clamps = std::vector<std::string>;

// Checks a record tree just read from a save against what the game can make. A value past its
// limit is clamped where that loses nothing the player owned (a price, a payment not yet made,
// an order, a level, a paid amount past its price, a weapon the game has no such type of) and
// named in `clamps`; a record that cannot be brought back so (a list or stack longer than any
// the game makes, a key too long to be one) throws Json::exception, as an unreadable text does.
void LimitLoaded(StackData& record, Clamps& clamps);
void LimitLoaded(ChapterStatus& record, Clamps& clamps);
void LimitLoaded(CrewData& record, Clamps& clamps);
void LimitLoaded(UnlockPointContainer& record, Clamps& clamps);
void LimitLoaded(StoreContainer& record, Clamps& clamps);
void LimitLoaded(FactoryContainer& record, Clamps& clamps);
void LimitLoaded(HRContainer& record, Clamps& clamps);
void LimitLoaded(CrewContainer& record, Clamps& clamps);
void LimitLoaded(WeaponGeneratorContainer& record, Clamps& clamps);
void LimitLoaded(BattleTriggerContainer& record, Clamps& clamps);
void LimitLoaded(StationUpgradeContainer& record, Clamps& clamps);

}  // namespace dw
