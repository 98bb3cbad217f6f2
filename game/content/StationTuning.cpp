/*
 * Turns the two station data files into one checked StationTuning. Load reads the factories, the
 * store and the client from the first file, then passes the client's basket limit on to
 * LoadOrders, which reads the order table from the second. Each section is checked as it is read,
 * and a broken rule ends loading through Fail, so a caller gets either a complete tuning or an
 * exception.
 */
#include "game/content/StationTuning.h"

#include "game/stations/ClientController.h"
#include "game/content/StackLayout.h"
#include "game/start/SaveLimits.h"
#include "platform/json/DataFile.h"

#include <set>

namespace dw {

namespace {

// Goods that a factory makes and a client orders.
const std::set<std::string> RawGoods = {"Fish", "Wood", "Metal"};
// Load insists on an entry for each of these keys. Further entries with other keys are accepted as
// long as no key repeats.
const char* const FactoryKeys[] = {"FishFactory", "WoodFactory", "MetalFactory"};

// Checks only what one entry can show by itself. Repeated and missing keys need the whole list, so
// Load checks those.
FactoryTuning ReadFactory(const DataNode& node) {
    FactoryTuning factory;
    factory.key = node.String("key");
    factory.itemType = node.String("itemType");
    if (!RawGoods.count(factory.itemType)) {
        node.Fail("itemType", QuoteShort(Json(factory.itemType)) + " is not a raw good (Fish, Wood or Metal)");
    }
    factory.color = node.Vec3("color", 0.0f, 1.0f);
    factory.generateInterval = node.Float("generateInterval", 0.05f, 600.0f);
    factory.itemGenerateDelay = node.Float("itemGenerateDelay", 0.0f, 600.0f);
    // An item is started only while the pile has room; it still finds room when it lands
    // only if it lands before the next one starts.
    if (factory.itemGenerateDelay >= factory.generateInterval) {
        // Equal times are refused too: with an interval of 2.0 a delay of 1.9 passes, while 2.0
        // fails.
        node.Fail("itemGenerateDelay", "must be shorter than generateInterval");
    }
    factory.collectItemFrequency = node.Float("collectItemFrequency", 0.0f, 60.0f);
    factory.pile = ReadStackLayout(node.Object("pile"));
    return factory;
}

}  // namespace

// The result points into the factories vector, so it is good only while this tuning lives and the
// vector is not changed.
const FactoryTuning* StationTuning::Factory(const std::string& key) const {
    for (const FactoryTuning& factory : factories) {
        if (factory.key == key) return &factory;
    }
    return nullptr;
}

StationTuning StationTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    StationTuning tuning;

    // Serves two checks: the loop finds a repeated key when the insert fails, and the pass after
    // it finds required keys that never came up.
    std::set<std::string> seen;
    for (const DataNode& node : file.Array("factories", 1)) {
        FactoryTuning factory = ReadFactory(node);
        // The set stores its own copy of the key, so the factory can be moved into the vector
        // afterwards.
        if (!seen.insert(factory.key).second) node.Fail("key", QuoteShort(Json(factory.key)) + " is listed twice");
        tuning.factories.push_back(std::move(factory));
    }
    // A missing entry has no node of its own to blame, so the error is reported on the file's
    // list.
    for (const char* key : FactoryKeys) {
        if (!seen.count(key)) file.Fail("factories", std::string("needs an entry with key \"") + key + "\"");
    }

    const DataNode store = file.Object("store");
    tuning.store.spawnInterval = store.Float("spawnInterval", 0.1f, 600.0f);
    tuning.store.itemTransportDuration = store.Float("itemTransportDuration", 0.0f, 60.0f);
    tuning.store.queue = ReadStackLayout(store.Object("queue"), 20);
    tuning.store.goldPile = ReadStackLayout(store.Object("goldPile"));
    tuning.store.spawnPoint = store.Vec3("spawnPoint");
    tuning.store.leavePoint = store.Vec3("leavePoint");

    const DataNode client = file.Object("client");
    // The upper bound is the boat's resting height, so a full order can leave the boat level or
    // lower it, but not raise it.
    tuning.client.sinkLimit = client.Float("sinkLimit", -2.0f, ClientController::RestHeight);
    tuning.client.sinkDuration = client.Float("sinkDuration", 0.0f, 10.0f);
    tuning.client.basket = ReadStackLayout(client.Object("basket"));

    // Has to follow the basket above: its item limit is the ceiling for each order in the table.
    tuning.orderLevels = LoadOrders(dataDirectory / OrdersFileName, tuning.client.basket.itemLimit);
    return tuning;
}

// Levels are kept in file order, and their position is the client level, so moving an entry in the
// file changes which clients use it.
std::vector<ProductLevelData> StationTuning::LoadOrders(const std::filesystem::path& path, int basketLimit) {
    const DataNode file = LoadDataFile(path);
    std::vector<ProductLevelData> levels;
    for (const DataNode& node : file.Array("levels", 1)) {
        ProductLevelData level;
        level.minPaymentAmount = node.Int("minPaymentAmount", 0, MaxPayment);
        level.maxPaymentAmount = node.Int("maxPaymentAmount", 0, MaxPayment);
        // Equal bounds pass and give a fixed payment, for example 5 and 5.
        if (level.maxPaymentAmount < level.minPaymentAmount) {
            node.Fail("maxPaymentAmount", "must be at least minPaymentAmount (" +
                                              std::to_string(level.minPaymentAmount) + ")");
        }
        std::set<std::string> types;
        // Adds up the row maximums, the largest order this level can produce. Fish up to 3 and
        // Wood up to 2 make 5: a basket of 5 passes, a basket of 4 fails. As types cannot repeat,
        // there are at most three rows to add.
        int mostItems = 0;
        for (const DataNode& limitNode : node.Array("data")) {
            ProductLimitData limit;
            limit.type = limitNode.String("type");
            if (!RawGoods.count(limit.type)) {
                limitNode.Fail("type", QuoteShort(Json(limit.type)) + " is not an item a client orders (Fish, Wood or Metal)");
            }
            // An arriving item counts off the first row of its type, so a second row would never fill.
            if (!types.insert(limit.type).second) limitNode.Fail("type", QuoteShort(Json(limit.type)) + " is ordered twice");
            limit.minAmount = limitNode.Int("minAmount", 0, MaxOrderAmount);
            limit.maxAmount = limitNode.Int("maxAmount", 0, MaxOrderAmount);
            if (limit.maxAmount < limit.minAmount) {
                limitNode.Fail("maxAmount", "must be at least minAmount (" + std::to_string(limit.minAmount) + ")");
            }
            mostItems += limit.maxAmount;
            level.data.push_back(std::move(limit));
        }
        // Checked after the last row, because rows that fit one by one can still be too many
        // together.
        if (mostItems > basketLimit) {
            node.Fail("data", "an order can reach " + std::to_string(mostItems) + " items, more than the basket's " +
                                  std::to_string(basketLimit) + " (stations.json client.basket.itemLimit)");
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

}  // namespace dw
