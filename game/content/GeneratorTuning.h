#pragma once

#include "game/content/RaftLayout.h"
#include "game/start/SaveData.h"

#include <filesystem>
#include <vector>

namespace dw {

// Designer values of the weapon generator, its upgrade point and the battle trigger:
// data/weapon_generator.json.
struct GeneratorTuning {
    static constexpr const char* FileName = "weapon_generator.json";
    static constexpr int IngredientPiles = 2;  // the generator's look has two ingredient piles

    float generateInterval = 2.0f;      // s; one generate animation lasts clipLength times this
    float collectItemFrequency = 0.5f;  // s between two weapon boxes handed out
    float clipLength = 1.0f;            // s, the generate clip at speed 1
    float spawnFraction = 0.5f;         // 0..1 of the clip at which the box appears
    std::vector<int> upgradeCost;       // gold; [0] the first upgrade, [L] the price on reaching level L
    std::vector<RecipeData> recipes;    // by level, 0..upgradeCost.size()
    StackLayout ingredientPile;         // each ingredient pile; its item limit caps the stock
    StackLayout weaponPile;             // finished boxes; its item limit pauses production
    StackLayout coinPile;               // the upgrade point's paid coins (they sink into the pad)

    // Reads and checks the file; throws DataError naming the file, the field and the reason.
    static GeneratorTuning Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
