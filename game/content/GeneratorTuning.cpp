/*
 * Turns weapon_generator.json into one checked set of values for the weapon generator. Load reads
 * the timings within fixed ranges, then the pile layouts, then the upgrade prices, and last the
 * recipes, because each recipe is checked against the item limit of the ingredient pile. The final
 * check ties the two lists together, so that a level number can index its recipe.
 */
#include "game/content/GeneratorTuning.h"

#include "game/content/StackLayout.h"
#include "game/start/SaveLimits.h"
#include "platform/json/DataFile.h"

#include <map>
#include <set>
#include <string>

namespace dw {

namespace {

// Goods a crew member can carry to the generator.
const std::set<std::string> Ingredients = {"Fish", "Wood", "Metal"};
// These keys are the exact spellings accepted in finalProduct. The error text in ReadRecipe lists
// them by hand, so a new weapon has to be added in both places.
const std::map<std::string, WeaponType> Weapons = {
    {"Sword", WeaponType::Sword}, {"SwordShield", WeaponType::SwordShield},
    {"SwordShieldHelmet", WeaponType::SwordShieldHelmet}};

RecipeData ReadRecipe(const DataNode& node, int pileLimit) {
    RecipeData recipe;
    const std::vector<DataNode> requirements = node.Array("requirements");
    // Two requirements fill both piles; a third would have no pile to go to.
    if (requirements.size() > GeneratorTuning::IngredientPiles) {
        node.Fail("requirements", "has " + std::to_string(requirements.size()) + " ingredients; the generator has " +
                                      std::to_string(GeneratorTuning::IngredientPiles) + " piles");
    }
    for (const DataNode& requirement : requirements) {
        Product product;
        product.type = requirement.String("type");
        if (!Ingredients.count(product.type)) {
            requirement.Fail("type", QuoteShort(Json(product.type)) + " is not a good crew carry (Fish, Wood or Metal)");
        }
        // A pile that cannot hold the amount would never let the recipe complete.
        product.amount = requirement.Int("amount", 1, pileLimit);
        recipe.requirements.push_back(std::move(product));
    }
    const std::string weapon = node.String("finalProduct");
    auto found = Weapons.find(weapon);
    // The lines below read found->second, so this relies on Fail throwing and not coming back.
    if (found == Weapons.end()) {
        node.Fail("finalProduct", "expected \"Sword\", \"SwordShield\" or \"SwordShieldHelmet\", found " + QuoteShort(Json(weapon)));
    }
    recipe.finalProduct = found->second;
    return recipe;
}

}  // namespace

GeneratorTuning GeneratorTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    GeneratorTuning tuning;
    tuning.generateInterval = file.Float("generateInterval", 0.05f, 600.0f);
    tuning.collectItemFrequency = file.Float("collectItemFrequency", 0.0f, 60.0f);
    tuning.clipLength = file.Float("clipLength", 0.05f, 60.0f);
    tuning.spawnFraction = file.Float("spawnFraction", 0.0f, 1.0f);
    tuning.ingredientPile = ReadStackLayout(file.Object("ingredientPile"));
    tuning.weaponPile = ReadStackLayout(file.Object("weaponPile"));
    tuning.coinPile = ReadStackLayout(file.Object("coinPile"));

    // A price of 0 would read as an upgrade already paid.
    tuning.upgradeCost = file.IntArray("upgradeCost", 1, MaxPrice);
    for (const DataNode& node : file.Array("recipes", 1)) {
        tuning.recipes.push_back(ReadRecipe(node, tuning.ingredientPile.itemLimit));
    }
    // Level 0 costs nothing but still needs a recipe. With three prices the levels run from 0 to
    // 3, so exactly four recipes must be listed; one too many is refused as well.
    if (tuning.recipes.size() != tuning.upgradeCost.size() + 1) {
        file.Fail("recipes", "has " + std::to_string(tuning.recipes.size()) + " entries; levels 0.." +
                                 std::to_string(tuning.upgradeCost.size()) + " need " +
                                 std::to_string(tuning.upgradeCost.size() + 1) + " (one more than upgradeCost)");
    }
    return tuning;
}

}  // namespace dw
