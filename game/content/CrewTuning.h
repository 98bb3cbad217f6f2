#pragma once

#include "game/content/RaftLayout.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <vector>

namespace dw {

// The hiring platform as the designer tuned it.
struct HireTuning {
    std::vector<int> crewPriceList;  // gold; entry n is the price of an offer made while n members are hired
    float itemDeliveryDelay = 2.0f;  // s, the time base of one coin's wait
    float spawnInterval = 3.0f;      // s from a paid offer leaving to the earliest next offer
    StackLayout queue;               // the offer queue; its item limit is the queue length
    StackLayout offerGold;           // the coins paid into one offer
    glm::vec3 spawnPoint{0.0f, 0.0f, 3.0f};   // m, where offers appear, in the platform's space
    glm::vec3 leavePoint{0.0f, 0.0f, -3.0f};  // m, where emptied offers go
    glm::vec3 crewColor{0.3f, 0.6f, 0.9f};    // the offered figure's and the hired member's colour
};

// A hired crew member's body.
struct BotTuning {
    float movementSpeed = 1.0f;  // m/s added per physics step at full tilt
    float rotateSpeed = 10.0f;   // 1/s, how fast the facing follows the way
    float bodyMass = 1.0f;       // kg
    float bodyDamping = 5.0f;    // 1/s, how fast the member stops without input
    float bodyRadius = 0.3f;     // m
    StackLayout bag;             // what the member carries; its item limit is a full bag
};

// Designer values of the crew (data/crew.json).
struct CrewTuning {
    static constexpr const char* FileName = "crew.json";

    HireTuning hire;
    BotTuning bot;

    // Reads and checks the file; crewPlaces is the raft's number of crew places, for each of
    // which below the last the price list needs an entry. Throws DataError naming the file,
    // the field and the reason.
    static CrewTuning Load(const std::filesystem::path& dataDirectory, int crewPlaces);
};

}  // namespace dw
