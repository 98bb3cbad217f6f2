#pragma once

// The saved records of the raft game. Each is written whole as compact JSON, members in the
// order declared here; a record's `view` is the live component built from it and is never
// written. Lists hold shared_ptrs where a component keeps a link to the element.

#include "platform/core/Ref.h"
#include "platform/json/JsonRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class CrewController;
class BotCrewController;
class ClientController;
class CrewHRController;
class CrewHRItem;
class WeaponGenerator;
class EnemyRaftController;
class EnemyCrewController;

// A greater value is a better weapon.
enum class WeaponType : int32_t { None = 0, Sword = 1, SwordShield = 2, SwordShieldHelmet = 3 };

struct StackItemData {
    std::string type;                    // item type, also the resource path of its template
    bool received = false;               // held by a stack right now
    bool collectableFromGround = false;  // lies loose; a collector for its type may take it
};
DW_RECORD_JSON(StackItemData, type, received, collectableFromGround)

struct StackData {
    std::vector<std::shared_ptr<StackItemData>> itemData;  // stack order, index 0 placed first
};
DW_RECORD_JSON(StackData, itemData)

struct WeaponData {
    WeaponType type = WeaponType::None;
};
DW_RECORD_JSON(WeaponData, type)

struct CrewData {
    WeaponData weapon;
    StackData bagStackData;  // what the crew member carries
    Ref<CrewController> view;
};
DW_RECORD_JSON(CrewData, weapon, bagStackData)

struct BotCrewData {
    int32_t botSpawnID = 0;  // index of the crew spawn point that is this member's home
    CrewData crewData;
    Ref<BotCrewController> view;
};
DW_RECORD_JSON(BotCrewData, botSpawnID, crewData)

struct UnlockPointData {
    int32_t slotID = 0;
    int32_t paidAmount = 0;        // gold paid so far
    int32_t unlockGoldAmount = 0;  // the price in gold
    std::string unlockItemKey;     // the station the point builds
    bool rewarded = false;         // opens by a rewarded advert instead of gold
};
DW_RECORD_JSON(UnlockPointData, slotID, paidAmount, unlockGoldAmount, unlockItemKey, rewarded)

struct UnlockPointContainer {
    std::vector<std::shared_ptr<UnlockPointData>> list;
};
DW_RECORD_JSON(UnlockPointContainer, list)

struct Product {
    std::string type;    // item type
    int32_t amount = 0;
};
DW_RECORD_JSON(Product, type, amount)

struct ClientData {
    int32_t paymentGold = 0;        // gold the client pays for the whole order
    StackData stack;                // goods already handed to the client
    std::vector<Product> orderList;
    Ref<ClientController> view;
};
DW_RECORD_JSON(ClientData, paymentGold, stack, orderList)

struct StoreData {
    int32_t slotID = 0;
    StackData stack;  // the store's payment pile of gold
    std::vector<std::shared_ptr<ClientData>> clients;
};
DW_RECORD_JSON(StoreData, slotID, stack, clients)

struct StoreContainer {
    std::vector<std::shared_ptr<StoreData>> list;
};
DW_RECORD_JSON(StoreContainer, list)

struct FactoryData {
    int32_t slotID = 0;
    std::string key;         // unlock item key, also the factory template's resource path
    StackData stack;         // produced items waiting at the factory
    StackItemData itemData;  // pattern of the item the factory makes
};
DW_RECORD_JSON(FactoryData, slotID, key, stack, itemData)

struct FactoryContainer {
    std::vector<std::shared_ptr<FactoryData>> list;
};
DW_RECORD_JSON(FactoryContainer, list)

struct CrewHRItemData {
    int32_t payment = 0;  // hiring price still to pay
    Ref<CrewHRItem> view;
};
DW_RECORD_JSON(CrewHRItemData, payment)

struct CrewHRData {
    int32_t slotID = 0;
    std::vector<std::shared_ptr<CrewHRItemData>> crews;  // the crew members on offer
    Ref<CrewHRController> view;
};
DW_RECORD_JSON(CrewHRData, slotID, crews)

struct HRContainer {
    std::vector<std::shared_ptr<CrewHRData>> list;
};
DW_RECORD_JSON(HRContainer, list)

struct CrewContainer {
    std::vector<std::shared_ptr<BotCrewData>> list;  // in hiring order
};
DW_RECORD_JSON(CrewContainer, list)

struct WeaponGeneratorData {
    int32_t slotID = 0;
    int32_t level = 0;             // upgrade level, from 0
    int32_t unlockGoldAmount = 0;  // gold the next upgrade costs
    StackData generatedItemStack;  // finished weapon boxes
    std::vector<std::shared_ptr<StackData>> receivedItemStacks;  // one pile per ingredient
    Ref<WeaponGenerator> view;
};
DW_RECORD_JSON(WeaponGeneratorData, slotID, level, unlockGoldAmount, generatedItemStack, receivedItemStacks)

struct WeaponGeneratorContainer {
    std::vector<std::shared_ptr<WeaponGeneratorData>> list;
};
DW_RECORD_JSON(WeaponGeneratorContainer, list)

struct BattleTriggerData {
    int32_t slotID = 0;
};
DW_RECORD_JSON(BattleTriggerData, slotID)

struct BattleTriggerContainer {
    std::vector<std::shared_ptr<BattleTriggerData>> list;
};
DW_RECORD_JSON(BattleTriggerContainer, list)

struct EnemyCrewData {
    WeaponData weapon;
    Ref<EnemyCrewController> view;
};
DW_RECORD_JSON(EnemyCrewData, weapon)

struct EnemyRaftData {
    StackData treasure;  // the gold the raft pays when sunk
    std::vector<std::shared_ptr<EnemyCrewData>> crewData;
    Ref<EnemyRaftController> view;
};
DW_RECORD_JSON(EnemyRaftData, treasure, crewData)

struct EnemyRaftContainer {
    std::vector<std::shared_ptr<EnemyRaftData>> list;
};
DW_RECORD_JSON(EnemyRaftContainer, list)

struct ChapterStatus {
    int32_t chapterNumber = 1;              // the current chapter, counted from 1
    bool isCompleted = false;
    std::vector<bool> enemyDefeatStatuses;  // one per enemy place on the map, true once sunk
    std::vector<std::shared_ptr<EnemyRaftData>> enemyRaftData;  // this chapter's rafts, map order
};
DW_RECORD_JSON(ChapterStatus, chapterNumber, isCompleted, enemyDefeatStatuses, enemyRaftData)

// Designer records (level data, not saved).
struct ProductLimitData {
    std::string type;
    int32_t minAmount = 0;
    int32_t maxAmount = 0;
};
DW_RECORD_JSON(ProductLimitData, type, minAmount, maxAmount)

struct ProductLevelData {
    int32_t minPaymentAmount = 0;
    int32_t maxPaymentAmount = 0;
    std::vector<ProductLimitData> data;
};
DW_RECORD_JSON(ProductLevelData, minPaymentAmount, maxPaymentAmount, data)

struct RecipeData {
    std::vector<Product> requirements;
    WeaponType finalProduct = WeaponType::None;
};
DW_RECORD_JSON(RecipeData, requirements, finalProduct)

}  // namespace dw
