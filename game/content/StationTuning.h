#pragma once

#include "game/content/RaftLayout.h"
#include "game/start/SaveData.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace dw {

// One kind of factory as the designer tuned it.
struct FactoryTuning {
    std::string key;                    // template name, also the unlock item key: "FishFactory"
    std::string itemType;               // what it makes: "Fish"
    glm::vec3 color{0.5f};              // the shed's walls
    float generateInterval = 2.0f;      // s between two items made
    float itemGenerateDelay = 0.5f;     // s from an item made (hidden) to its flight onto the pile
    float collectItemFrequency = 0.2f;  // s between two items handed to crew
    StackLayout pile;                   // the output pile; its item limit is the factory's capacity
};

struct StoreTuning {
    float spawnInterval = 5.0f;          // s between two clients spawned
    float itemTransportDuration = 2.0f;  // s to pass the whole gold pile to the player
    StackLayout queue;     // client boats: item limit = queue length, moveDuration = a boat's way to its place
    StackLayout goldPile;  // item limit = most gold the store holds
    glm::vec3 spawnPoint{12.0f, 0.0f, 6.0f};   // m, where client boats appear, in the store's space
    glm::vec3 leavePoint{12.0f, 0.0f, -6.0f};  // m, where served boats sail to
};

struct ClientTuning {
    float sinkLimit = 0.2f;      // m, the boat's height once its whole order is aboard (rests at 0.44)
    float sinkDuration = 0.25f;  // s, each sink step
    StackLayout basket;          // item limit covers the largest order of the table
};

// Designer values of the stations: data/stations.json, and the clients' order table by client
// level, data/orders.json.
struct StationTuning {
    static constexpr const char* FileName = "stations.json";
    static constexpr const char* OrdersFileName = "orders.json";

    std::vector<FactoryTuning> factories;  // "FishFactory", "WoodFactory", "MetalFactory"
    StoreTuning store;
    ClientTuning client;
    std::vector<ProductLevelData> orderLevels;  // index = client level

    // The factory kind of that template name, or nullptr.
    const FactoryTuning* Factory(const std::string& key) const;

    // Reads and checks both files; throws DataError naming the file, the field and the reason.
    static StationTuning Load(const std::filesystem::path& dataDirectory);
    // Reads and checks an order table; basketLimit is the most items one client can receive.
    static std::vector<ProductLevelData> LoadOrders(const std::filesystem::path& file, int basketLimit);
};

}  // namespace dw
