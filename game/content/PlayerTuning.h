#pragma once

#include "game/content/RaftLayout.h"

#include "platform/render/CameraRig.h"

#include <glm/vec3.hpp>

#include <filesystem>

namespace dw {

// The designer's values for the player character and the small transfer points
// (data/player.json).
struct PlayerTuning {
    static constexpr const char* FileName = "player.json";

    // Movement: top speed is always 6 m/s; movementSpeed sets how fast it is reached.
    float movementSpeed = 1.5f;  // m/s added per physics step at full tilt
    float rotateSpeed = 10.0f;   // 1/s, how fast the facing follows the way
    // The body.
    float bodyMass = 1.0f;       // kg
    float bodyDamping = 5.0f;    // 1/s, how fast the character stops without input
    float bodyRadius = 0.35f;    // m
    // Life.
    int baseHealth = 100;
    float respawnDelay = 3.0f;   // s from death to respawn
    // What the character carries: goods on its back, and the coins that fly onto it.
    StackLayout bag;
    StackLayout goldStack;
    // The trash bin.
    glm::vec3 trashMaxScale{1.2f, 0.8f, 1.2f};  // the bin's scale at the peak of its squash
    float trashAnimationDuration = 0.1f;        // s, each half of the squash
    float trashTriggerRadius = 1.2f;            // m
    StackLayout trashStack;                     // where thrown items fly before they vanish
    // Transfer points.
    float freeGoldTriggerRadius = 1.2f;  // m, around the floor gold pile
    // m, an item collector's sweep. Read and checked, but no template places an ItemCollector
    // (the player picks items up through transfer points), so nothing in the game uses it yet.
    float collectorRange = 1.5f;
    // Follow components.
    glm::vec3 healthBarOffset{0.0f, 2.2f, 0.0f};  // m above the fighter
    float healthBarSmoothFactor = 15.0f;          // 1/s
    // The window's camera (CustomCameraFollow): how quickly it catches the player, where the eye
    // sits from the looked-at point (world axes), and whether it follows at deck height.
    float cameraSpeed = 4.0f;                                   // 1/s
    glm::vec3 cameraOffset = CameraView::DefaultEyeOffset();   // m
    bool cameraSetYReset = false;

    // Reads and checks data/player.json; throws DataError naming the file, field and reason.
    static PlayerTuning Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
