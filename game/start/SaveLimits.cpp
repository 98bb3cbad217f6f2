/*
 * Walks a record tree just read from a save and brings it within the game's limits in place. Each
 * LimitLoaded overload gives a Limiter the caller's clamp list and the tree's field paths. A
 * number or weapon type out of range is corrected and noted there, while an overlong list or key
 * throws. A throw can leave the record partly corrected; SaveStore::LoadRecord then keeps the text
 * aside and starts the record fresh.
 */
#include "game/start/SaveLimits.h"

#include <algorithm>

namespace dw {
namespace {

// Walks one record tree, keeping the path of the field it is at for the messages.
class Limiter {
public:
    // Holds the caller's list by reference, so the list must outlive the limiter.
    explicit Limiter(Clamps& clamps) : _clamps(clamps) {}

    // Both bounds are allowed values. The note is built before the value is overwritten, so it
    // shows both: a price of 1000001 gives "list[0].unlockGoldAmount 1000001 -> 1000000".
    template <class T>
    void Clamp(const std::string& path, T& value, T low, T high) {
        if (value >= low && value <= high) return;
        const T clamped = std::clamp(value, low, high);
        _clamps.push_back(path + " " + std::to_string(value) + " -> " + std::to_string(clamped));
        value = clamped;
    }

    // Compared as integers, since the enum's int32_t can hold numbers that name no type. An
    // unknown type becomes None, not the nearest one: 7 turns into 0, so a bad number never grants
    // the best weapon.
    void Weapon(const std::string& path, WeaponData& weapon) {
        const auto type = static_cast<int32_t>(weapon.type);
        if (type >= static_cast<int32_t>(WeaponType::None) && type <= static_cast<int32_t>(WeaponType::SwordShieldHelmet)) return;
        _clamps.push_back(path + ".type " + std::to_string(type) + " -> 0");
        weapon.type = WeaponType::None;
    }

    // A list exactly at the limit passes. A longer one is refused whole, because cutting it would
    // drop entries without a trace.
    template <class List>
    void Count(const std::string& path, const List& list, size_t limit = MaxSavedListEntries) {
        if (list.size() > limit) {
            throw JsonTextError(406, path + " has " + std::to_string(list.size()) + " entries, more than the game makes (" +
                                         std::to_string(limit) + ")");
        }
    }

    void Key(const std::string& path, const std::string& key) {
        if (key.size() > MaxSavedKeyLength) {
            throw JsonTextError(406, path + " is " + std::to_string(key.size()) + " bytes long, longer than any key (" +
                                         std::to_string(MaxSavedKeyLength) + ")");
        }
    }

    void Item(const std::string& path, StackItemData& item) { Key(path + ".type", item.type); }

    // The length is checked before the walk, so an oversized stack is refused without visiting its
    // items. Null items are skipped and stay in place.
    void Stack(const std::string& path, StackData& stack) {
        const std::string items = Member(path, "itemData");
        Count(items, stack.itemData, MaxStackItems);
        for (size_t i = 0; i < stack.itemData.size(); ++i) {
            if (stack.itemData[i]) Item(At(items, i), *stack.itemData[i]);
        }
    }

    void Crew(const std::string& path, CrewData& crew) {
        Weapon(Member(path, "weapon"), crew.weapon);
        Stack(Member(path, "bagStackData"), crew.bagStackData);
    }

    // The root record has an empty path, so its fields are named "itemData" and not ".itemData".
    static std::string Member(const std::string& path, const char* name) { return path.empty() ? name : path + "." + name; }

    static std::string At(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

    // Calls visit(path, element) for each element of a saved list of records, after checking its length.
    template <class Element, class Visit>
    void Each(const std::string& path, std::vector<std::shared_ptr<Element>>& list, Visit visit) {
        Count(path, list);
        for (size_t i = 0; i < list.size(); ++i) {
            // A null entry is passed over but still counts in the index, so the path matches the
            // position in the saved text.
            if (list[i]) visit(At(path, i), *list[i]);
        }
    }

private:
    Clamps& _clamps;
};

}  // namespace

// A stack holds no numbers to clamp, so this either passes or throws.
void LimitLoaded(StackData& record, Clamps& clamps) { Limiter(clamps).Stack("", record); }

void LimitLoaded(ChapterStatus& record, Clamps& clamps) {
    Limiter limit(clamps);
    // Must come before the step to the next chapter below: with the number at most 10000, adding 1
    // cannot overflow.
    limit.Clamp("chapterNumber", record.chapterNumber, 1, MaxLevel);
    limit.Count("enemyDefeatStatuses", record.enemyDefeatStatuses);
    // Every raft on the map beaten and the chapter not advanced (an edited or damaged save) leaves
    // no battle to fight, ever: the chapter goes on, as the last defeat would have taken it.
    const auto& beaten = record.enemyDefeatStatuses;
    // The size test comes first because begin() + MapEnemyPlaces is valid only with five entries
    // or more. A shorter list never counts as all beaten, and entries after the fifth are ignored.
    if (beaten.size() >= MapEnemyPlaces && std::all_of(beaten.begin(), beaten.begin() + MapEnemyPlaces, [](bool b) { return b; })) {
        // Chapter 3 goes on to 4; chapter 10000 stays at 10000, yet its rafts and defeats are
        // still reset.
        const int next = std::min(record.chapterNumber + 1, MaxLevel);
        clamps.push_back("chapter " + std::to_string(record.chapterNumber) + " with every raft beaten -> chapter " +
                         std::to_string(next));
        record.chapterNumber = next;
        record.enemyRaftData.clear();
        record.enemyDefeatStatuses.assign(MapEnemyPlaces, false);
    }
    // Runs after the reset above, so a chapter that was just advanced has no rafts left to check
    // here.
    limit.Each("enemyRaftData", record.enemyRaftData, [&](const std::string& path, EnemyRaftData& raft) {
        limit.Stack(path + ".treasure", raft.treasure);
        limit.Each(path + ".crewData", raft.crewData,
                   [&](const std::string& crewPath, EnemyCrewData& crew) { limit.Weapon(crewPath + ".weapon", crew.weapon); });
    });
}

void LimitLoaded(CrewData& record, Clamps& clamps) { Limiter(clamps).Crew("", record); }

void LimitLoaded(UnlockPointContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list, [&](const std::string& path, UnlockPointData& point) {
        limit.Clamp(path + ".unlockGoldAmount", point.unlockGoldAmount, 0, MaxPrice);
        // Not clamped to the price: an old text without a price still counts what was paid.
        limit.Clamp(path + ".paidAmount", point.paidAmount, 0, MaxPrice);
        limit.Key(path + ".unlockItemKey", point.unlockItemKey);
    });
}

void LimitLoaded(StoreContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list, [&](const std::string& path, StoreData& store) {
        limit.Stack(path + ".stack", store.stack);
        limit.Each(path + ".clients", store.clients, [&](const std::string& clientPath, ClientData& client) {
            limit.Clamp(clientPath + ".paymentGold", client.paymentGold, 0, MaxPayment);
            limit.Stack(clientPath + ".stack", client.stack);
            limit.Count(clientPath + ".orderList", client.orderList);
            // Order lines are held by value, not by shared_ptr, so Each does not fit: the length
            // is checked by Count above and the path built by hand, as in
            // "list[0].clients[2].orderList[1].amount".
            for (size_t i = 0; i < client.orderList.size(); ++i) {
                Product& line = client.orderList[i];
                const std::string linePath = Limiter::At(clientPath + ".orderList", i);
                limit.Key(linePath + ".type", line.type);
                limit.Clamp(linePath + ".amount", line.amount, 0, MaxOrderAmount);
            }
        });
    });
}

void LimitLoaded(FactoryContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list, [&](const std::string& path, FactoryData& factory) {
        limit.Key(path + ".key", factory.key);
        limit.Stack(path + ".stack", factory.stack);
        // The pattern item stands outside any stack, so Stack does not reach its key.
        limit.Item(path + ".itemData", factory.itemData);
    });
}

void LimitLoaded(HRContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list, [&](const std::string& path, CrewHRData& hire) {
        limit.Each(path + ".crews", hire.crews, [&](const std::string& offerPath, CrewHRItemData& offer) {
            // A negative hiring price becomes 0, and one above MaxPrice becomes MaxPrice.
            limit.Clamp(offerPath + ".payment", offer.payment, 0, MaxPrice);
        });
    });
}

void LimitLoaded(CrewContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list,
               [&](const std::string& path, BotCrewData& member) { limit.Crew(path + ".crewData", member.crewData); });
}

void LimitLoaded(WeaponGeneratorContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list, [&](const std::string& path, WeaponGeneratorData& generator) {
        limit.Clamp(path + ".level", generator.level, 0, MaxLevel);
        limit.Clamp(path + ".unlockGoldAmount", generator.unlockGoldAmount, 0, MaxPrice);
        limit.Stack(path + ".generatedItemStack", generator.generatedItemStack);
        // Two limits apply: the number of piles is held to MaxSavedListEntries, the items in each
        // pile to MaxStackItems.
        limit.Each(path + ".receivedItemStacks", generator.receivedItemStacks,
                   [&](const std::string& pilePath, StackData& pile) { limit.Stack(pilePath, pile); });
    });
}

void LimitLoaded(BattleTriggerContainer& record, Clamps& clamps) {
    // Only the length is checked, so nothing is ever added to the clamps here.
    Limiter(clamps).Count("list", record.list);
}

void LimitLoaded(StationUpgradeContainer& record, Clamps& clamps) {
    Limiter limit(clamps);
    limit.Each("list", record.list, [&](const std::string& path, StationUpgradeData& upgrade) {
        limit.Key(path + ".key", upgrade.key);
        limit.Clamp(path + ".level", upgrade.level, 0, MaxLevel);
        limit.Clamp(path + ".unlockGoldAmount", upgrade.unlockGoldAmount, 0, MaxPrice);
    });
}

}  // namespace dw
