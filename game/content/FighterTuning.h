#pragma once

#include <filesystem>
#include <string>

namespace dw {

// One side's fighters as the designer tuned them. Damage, health and pool are derived from the
// base values by the weapon (a sword adds 10 damage, a shield 20 health, shield and helmet 50).
struct FighterStats {
    std::string targetTag;              // tag of the colliders this side attacks
    int baseDamage = 10;                // health one unarmed strike takes
    int baseHealth = 100;               // full health without a shield
    int recoverDelay = 3;               // whole s without damage before health returns to full
    float attackDetectionRange = 2.0f;  // m, radius of the search for an opponent
    float attackDelay = 0.4f;           // s of wind-up from a strike's start to the damage
    float attackRecoverDelay = 0.6f;    // s of recovery after a strike
};

// Designer values of every fighter (data/fighters.json): the crew (the player and hired bots)
// and the enemy crew.
struct FighterTuning {
    static constexpr const char* FileName = "fighters.json";

    FighterStats crew;
    FighterStats enemy;
    float hitEffectDuration = 0.4f;  // s a hit effect stays before it vanishes

    // Reads and checks the file; throws DataError naming the file, the field and the reason.
    static FighterTuning Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
