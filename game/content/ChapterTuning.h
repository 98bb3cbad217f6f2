#pragma once

#include "game/content/StackLayout.h"
#include "game/start/SaveData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <filesystem>
#include <vector>

namespace dw {

// One enemy raft as the designer drew it: the weapon of each enemy, in spawn-point order, and
// the gold coins of its treasure.
struct DesignedRaft {
    std::vector<WeaponType> crew;
    int treasure = 1;  // gold coins
};

// The enemy raft template: its deck, where its crew stands and its treasure pile.
struct EnemyRaftLayout {
    glm::vec3 deckSize{8.0f, 0.5f, 12.0f};  // m
    std::vector<glm::vec3> crewPlaces;      // m, on the deck; enemy i stands on place i
    StackLayout treasure;                   // the gold pile in the middle of the deck
    float treasureTriggerRadius = 1.2f;     // m, where the player collects the pile
    float sinkDuration = 3.0f;              // s, the tilt and fall of a beaten raft
    float sinkDepth = 15.0f;                // m it falls before it is gone
    glm::vec3 color{0.42f, 0.3f, 0.22f};
};

// The enemy crew's body: how fast it walks and turns, its size and colour.
struct EnemyCrewLook {
    float movementSpeed = 1.0f;  // m/s per physics step at full tilt
    float rotateSpeed = 10.0f;   // 1/s
    float bodyMass = 1.0f;       // kg
    float bodyDamping = 5.0f;    // 1/s
    float bodyRadius = 0.3f;     // m
    glm::vec3 color{0.7f, 0.2f, 0.2f};
};

// Where the battle happens, around the player's raft.
struct BattleStage {
    glm::vec3 lineUpPoint{0.0f};             // m, on the deck: cell 0 of the line-up
    glm::vec3 lineUpFacing{-1.0f, 0.0f, 0.0f};  // the way the lined-up crew faces
    glm::vec2 lineUpGroundSize{1.0f, 6.0f};  // cells: columns in a row, rows
    glm::vec3 lineUpSpace{1.2f, 0.0f, 1.0f}; // m between rows, layers, columns
    glm::vec3 enemyRaftParkPoint{0.0f};      // m, where the enemy raft docks
    glm::vec3 enemyRaftSpawnPoint{0.0f};     // m, where it appears and sails back to
    glm::vec2 waterOffsetValue{0.0f};        // texture distance the sea scrolls in a battle
    glm::vec3 approachCameraOffset{0.0f, 14.0f, -12.0f};  // m, from the park point to the eye
};

// Designer values of the battles (data/chapters.json): the designed chapters, the random ones
// after them, the reward raft of the "rewarded" sample, the enemy raft and crew, the stage.
struct ChapterTuning {
    static constexpr const char* FileName = "chapters.json";
    static constexpr int MaxEnemyInfoCount = 5;  // rafts per chapter, markers on the map

    std::vector<std::vector<DesignedRaft>> chapters;  // entry k is chapter k + 1, five rafts each
    int minimumCrewCount = 1;                         // enemies of a random raft, both included
    int maximumCrewCount = 1;
    int goldAmountPerCrewMember = 1;                  // coins per enemy in a random treasure
    WeaponType randomCrewWeapon = WeaponType::None;   // every enemy of a random raft
    int rewardRaftIndex = 4;                          // the raft cut to one enemy in the "rewarded" sample
    float markerAnimationDuration = 0.3f;             // s, each half of a chosen marker's animation
    EnemyRaftLayout enemyRaft;
    EnemyCrewLook enemyCrew;
    BattleStage stage;

    // Reads and checks the file; throws DataError naming the file, the field and the reason.
    static ChapterTuning Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
