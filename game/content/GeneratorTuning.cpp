#include "game/content/GeneratorTuning.h"

#include "platform/json/DataFile.h"

#include <map>
#include <set>
#include <string>

namespace dw {

namespace {

// Goods a crew member can carry to the generator.
const std::set<std::string> Ingredients = {"Fish", "Wood", "Metal"};
const std::map<std::string, WeaponType> Weapons = {
    {"Sword", WeaponType::Sword}, {"SwordShield", WeaponType::SwordShield},
    {"SwordShieldHelmet", WeaponType::SwordShieldHelmet}};

QueueDirection ReadDirection(const DataNode& node, const std::string& field) {
    const std::string text = node.String(field);
    if (text == "Y") return QueueDirection::Y;
    if (text == "X") return QueueDirection::X;
    if (text == "Z") return QueueDirection::Z;
    node.Fail(field, "expected \"X\", \"Y\" or \"Z\", found \"" + text + "\"");
}

StackLayout ReadStack(const DataNode& node) {
    StackLayout stack;
    stack.position = node.Vec3("position");
    stack.itemLimit = node.Int("itemLimit", 1, 1000);
    stack.moveDuration = node.Float("moveDuration", 0.01f, 30.0f);
    stack.arcHeight = node.Float("arcHeight", 0.0f, 10.0f);
    const DataNode grid = node.Object("grid");
    stack.direction = ReadDirection(grid, "direction");
    stack.groundSize = grid.Vec2("groundSize");
    if (stack.groundSize.x < 1 || stack.groundSize.y < 1 || stack.groundSize.x != static_cast<int>(stack.groundSize.x) ||
        stack.groundSize.y != static_cast<int>(stack.groundSize.y)) {
        grid.Fail("groundSize", "both sizes must be whole numbers of at least 1");
    }
    stack.space = grid.Vec3("space");
    return stack;
}

RecipeData ReadRecipe(const DataNode& node, int pileLimit) {
    RecipeData recipe;
    const std::vector<DataNode> requirements = node.Array("requirements");
    if (requirements.size() > GeneratorTuning::IngredientPiles) {
        node.Fail("requirements", "has " + std::to_string(requirements.size()) + " ingredients; the generator has " +
                                      std::to_string(GeneratorTuning::IngredientPiles) + " piles");
    }
    for (const DataNode& requirement : requirements) {
        Product product;
        product.type = requirement.String("type");
        if (!Ingredients.count(product.type)) {
            requirement.Fail("type", "\"" + product.type + "\" is not a good crew carry (Fish, Wood or Metal)");
        }
        // A pile that cannot hold the amount would never let the recipe complete.
        product.amount = requirement.Int("amount", 1, pileLimit);
        recipe.requirements.push_back(std::move(product));
    }
    const std::string weapon = node.String("finalProduct");
    auto found = Weapons.find(weapon);
    if (found == Weapons.end()) {
        node.Fail("finalProduct", "expected \"Sword\", \"SwordShield\" or \"SwordShieldHelmet\", found \"" + weapon + "\"");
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
    tuning.ingredientPile = ReadStack(file.Object("ingredientPile"));
    tuning.weaponPile = ReadStack(file.Object("weaponPile"));
    tuning.coinPile = ReadStack(file.Object("coinPile"));

    // A price of 0 would read as an upgrade already paid.
    tuning.upgradeCost = file.IntArray("upgradeCost", 1, 1000000);
    for (const DataNode& node : file.Array("recipes", 1)) {
        tuning.recipes.push_back(ReadRecipe(node, tuning.ingredientPile.itemLimit));
    }
    if (tuning.recipes.size() != tuning.upgradeCost.size() + 1) {
        file.Fail("recipes", "has " + std::to_string(tuning.recipes.size()) + " entries; levels 0.." +
                                 std::to_string(tuning.upgradeCost.size()) + " need " +
                                 std::to_string(tuning.upgradeCost.size() + 1) + " (one more than upgradeCost)");
    }
    return tuning;
}

}  // namespace dw
