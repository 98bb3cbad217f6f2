/*
 * Runs a weapon-making station as three sequences that share the ingredient piles, the box pile
 * and the list of crew inside. One moves ingredients from crew bags to the piles, one uses them up
 * and triggers the animation whose events make a box, and one hands boxes to crew with a weaker
 * weapon. Init must come first: it repairs the saved record that holds level and price, then
 * starts the level. A level-up stops the three sequences; after a short delay the piles are
 * cleared and the sequences start again with the new recipe.
 */
#include "game/stations/WeaponGenerator.h"

#include "game/player/CrewController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/player/WeaponController.h"
#include "game/start/GameManager.h"
#include "game/stations/WeaponGeneratorUpgrade.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {

namespace {

// A missing pile counts as empty, so a recipe place without a pile can never satisfy a positive
// amount.
int Landed(const StackController* stack) { return stack ? static_cast<int>(stack->items.size()) : 0; }

}  // namespace

// On either early return data stays null and no sequence starts; OnLevelUp and SpawnItem check
// data for that reason and do nothing.
void WeaponGenerator::Init(std::shared_ptr<WeaponGeneratorData> record) {
    if (!record) {
        Log::Error("Weapon generator \"{}\": Init was given no record; it will not make weapons", gameObject().name);
        return;
    }
    if (!generatedItemStack || !recipeValueList || recipeValueList->Empty()) {
        Log::Error("Weapon generator \"{}\": the template gives it no weapon pile or no recipes; it will not make weapons",
                   gameObject().name);
        return;
    }
    data = std::move(record);
    data->view = this;
    // Must run before the piles are set up: it grows the list of pile records that the loop below
    // indexes by pile number, and it clamps the level that picks the recipe.
    const bool paidButNotRisen = RepairRecord();

    // Pile records are the generator record's own, so what lies on them is saved with it.
    generatedItemStack->Init(std::shared_ptr<StackData>(data, &data->generatedItemStack));
    // Every ingredient pile gets its record but starts hidden; SetLevelInfo later shows the ones
    // the current recipe uses.
    for (size_t i = 0; i < receivedItemStacks.size(); ++i) {
        StackController* pile = receivedItemStacks[i].Get();
        if (!pile) continue;
        pile->Init(data->receivedItemStacks[i]);
        pile->gameObject().SetActive(false);
    }
    _insideCrews.clear();
    // The interval stretches the clip, so the animator gets its inverse: an interval of 2 plays at
    // speed 0.5. Without an interval the clip runs at its own speed.
    const float interval = generateInterval ? generateInterval->Value() : 1.0f;
    if (Animator* animator = factoryAnimator.Get()) animator->SetFloat(AnimationSpeedKey, 1.0f / interval);

    if (paidButNotRisen) {
        // Saved after the last coin and before the level-up: the player has paid, so it rises now.
        Log::Info("Weapon generator in slot {}: the upgrade to level {} was paid before the last save; rising now",
                  data->slotID, data->level + 1);
        OnLevelUp();
        return;
    }
    StartLevel();
}

// Brings level, price and pile records into a range the rest of the class can index without
// checks. The result tells Init that the next level is already paid for, in which case Init goes
// through OnLevelUp instead of StartLevel.
bool WeaponGenerator::RepairRecord() {
    const int top = MaxLevel();
    const int lastRecipe = static_cast<int>(recipeValueList->Count()) - 1;
    // The level must have both a place in the price list and a recipe. With 3 prices and 3
    // recipes, top is 3 but the last recipe is 2, so a saved level of 5 becomes 2.
    const int highest = std::min(top, lastRecipe);
    if (data->level < 0 || data->level > highest) {
        Log::Error("Weapon generator in slot {}: saved level {} is outside 0..{}; taken as {}", data->slotID,
                   data->level, highest, std::clamp(data->level, 0, highest));
        data->level = std::clamp(data->level, 0, highest);
    }
    if (data->unlockGoldAmount < 0) {
        Log::Error("Weapon generator in slot {}: a remaining price of {} is impossible; taken as paid", data->slotID,
                   data->unlockGoldAmount);
        data->unlockGoldAmount = 0;
    }
    // One pile record per ingredient pile; extra saved records are kept as they are.
    if (data->receivedItemStacks.size() < receivedItemStacks.size()) data->receivedItemStacks.resize(receivedItemStacks.size());
    // The resize above adds null entries, and a save may hold some too; each becomes an empty pile
    // record.
    for (auto& pile : data->receivedItemStacks) {
        if (!pile) pile = std::make_shared<StackData>();
    }
    // Tested after the repairs, so a negative price set to 0 counts as paid too. At the top level
    // a price of 0 means nothing, hence the first condition.
    return data->level < top && data->unlockGoldAmount == 0;
}

// Loads the recipe for data->level and starts the sequences on it. Both Init and
// RestartAfterLevelUp end up here, so a loaded level and a newly reached one are set up the same
// way.
void WeaponGenerator::StartLevel() {
    _levelingUp = false;
    // OnLevelUp is bounded by the price list, not by the recipes, so the index is limited again
    // here: level 2 with 2 recipes uses recipe 1.
    _recipe = (*recipeValueList)[static_cast<size_t>(std::min<int>(data->level, static_cast<int>(recipeValueList->Count()) - 1))];
    // The other methods use a requirement's index directly as a pile index, so the recipe must not
    // be longer than the pile list.
    if (_recipe.requirements.size() > receivedItemStacks.size()) {
        Log::Error("Weapon generator \"{}\": level {} needs {} ingredients but there are {} piles; the rest are ignored",
                   gameObject().name, data->level, _recipe.requirements.size(), receivedItemStacks.size());
        _recipe.requirements.resize(receivedItemStacks.size());
    }
    // The upgrade point reads its price from the record, so the record must already hold the price
    // for this level. OnLevelUp sets it before the restart gets here.
    if (WeaponGeneratorUpgrade* upgrade = upgradeController.Get()) {
        if (data->level < MaxLevel()) {
            upgrade->gameObject().SetActive(true);
            upgrade->Init(data);
        } else {
            upgrade->gameObject().SetActive(false);  // its payment ends with it
        }
    }
    SetLevelInfo();
    // Old sequences are stopped before new ones start, so two sets never work on the same piles.
    StopProgresses();
    _isAnimationDone = true;
    _receiveProgress = StartSequence(ReceiveRecipeItemsProgress());
    _generateProgress = StartSequence(GenerateWeaponProgress());
    _giveProgress = StartSequence(GiveWeaponProgress());
    UpgradeVisual(data->level);
}

// Hides every pile and icon first and then shows the first ones, one per requirement. With 3 piles
// and a recipe of 2 ingredients the third pile stays hidden, whatever the previous level showed.
void WeaponGenerator::SetLevelInfo() {
    for (const Ref<StackController>& pile : receivedItemStacks) {
        if (pile) pile->gameObject().SetActive(false);
    }
    for (const Ref<UIImage>& icon : recipeItemIcons) {
        if (icon) icon->gameObject().SetActive(false);
    }
    for (size_t i = 0; i < _recipe.requirements.size(); ++i) {
        if (i < recipeItemIcons.size() && recipeItemIcons[i]) {
            recipeItemIcons[i]->sprite = IconPath + _recipe.requirements[i].type;
            recipeItemIcons[i]->gameObject().SetActive(true);
        }
        // No bounds check is needed here, as StartLevel has cut the requirements to the number of
        // piles. Icons have no such guarantee and are checked above.
        if (receivedItemStacks[i]) receivedItemStacks[i]->gameObject().SetActive(true);
    }
    if (GameObject* plus = plusIcon.Get()) plus->SetActive(_recipe.requirements.size() > 1);
    if (UIText* label = levelInfoText.Get()) label->text = fmt::format("L.{0}", data->level + 1);
}

// Parts are switched on but never off, which works because the level only rises while the station
// is in use. Level 1 shows the level 2 part; level 2 and above show both parts, so a loaded level
// gets its full look in one call.
void WeaponGenerator::UpgradeVisual(int level) {
    MeshRenderer* body = bodyMesh.Get();
    if (level <= 0) {
        if (body) body->sharedMaterial = level1Material;
        return;
    }
    if (body) body->sharedMaterial = level2Material;
    for (const Ref<MeshRenderer>& head : headMeshes) {
        if (head) head->sharedMaterial = level2Material;
    }
    if (GameObject* part = level2Part.Get()) part->SetActive(true);
    if (level >= 2) {
        if (GameObject* part = level3Part.Get()) part->SetActive(true);
    }
}

void WeaponGenerator::StopProgresses() {
    StopSequence(_receiveProgress);
    StopSequence(_generateProgress);
    StopSequence(_giveProgress);
}

// Raises the record at once but leaves the new recipe to the delayed restart. Calls that arrive
// during that delay are ignored, so one payment gives one level.
void WeaponGenerator::OnLevelUp() {
    if (!data || _levelingUp) return;
    if (data->level >= MaxLevel()) {
        Log::Error("Weapon generator in slot {}: asked to rise past its top level {}", data->slotID, MaxLevel());
        return;
    }
    // The index below uses the level after this step. With prices {50, 80}, rising from 0 to 1
    // sets the price to 80; rising from 1 to 2 reaches the top and sets none.
    ++data->level;
    // The new level's price is set with the level, in the same step: a record with price 0
    // then always means "paid, not yet risen", so a save in the second before the restart
    // cannot rise twice at the next load.
    if (data->level < MaxLevel()) data->unlockGoldAmount = (*levelUpPrize)[static_cast<size_t>(data->level)];
    // Nothing is paid towards it until the level has restarted.
    if (WeaponGeneratorUpgrade* upgrade = upgradeController.Get()) upgrade->StopPayment();
    // The effect takes the place and rotation of the level 2 part when there is one, and is
    // removed after its lifetime.
    if (!upgradeParticle.empty()) {
        GameObject* part = level2Part.Get();
        if (GameObject* effect = scene().Instantiate(upgradeParticle)) {
            if (part) {
                effect->SetPosition(part->Position());
                effect->SetRotation(part->LocalRotation());
            }
            scene().Destroy(effect, UpgradeParticleLifetime);
        }
    }
    UpgradeVisual(data->level);
    // Production and hand-out halt here, so nothing runs on the old recipe while the new look is
    // already showing.
    StopProgresses();
    _levelingUp = true;
    // Counted in real time so a slowed game clock does not hold the new level back.
    Ref<WeaponGenerator> self = this;
    // The callback goes through a Ref rather than a bare this, because the generator may be gone
    // when the delay ends.
    _restartCall = scene().Tweens().DelayedCall(
        LevelRestartDelay,
        [self] {
            if (WeaponGenerator* generator = self.Get()) generator->RestartAfterLevelUp();
        },
        true);
    _restartCall.SetLink(gameObject());
}

// Piles are emptied before StartLevel, so the new sequences cannot count old ingredients towards
// the new recipe or hand out an old box as the new weapon. The save comes last and therefore holds
// the new level with empty piles.
void WeaponGenerator::RestartAfterLevelUp() {
    // The ingredients and boxes of the old recipe are gone with it.
    if (StackController* boxes = generatedItemStack.Get()) boxes->Clear();
    for (const Ref<StackController>& pile : receivedItemStacks) {
        if (pile) pile->Clear();
    }
    StartLevel();
    // A level-up is progress worth keeping at once, like a purchase.
    if (GameManager* director = GameManager::Instance()) director->Save();
}

// With nobody inside it looks again every frame, so a new arrival is served almost at once. With
// crew inside it makes one pass over all ingredients and then pauses for IngredientStep.
Sequence WeaponGenerator::ReceiveRecipeItemsProgress() {
    while (true) {
        co_await NextFrame();
        // Members destroyed while inside may leave without an exit trigger, so their empty
        // references are dropped here.
        std::erase_if(_insideCrews, [](const Ref<CrewController>& crew) { return !crew; });
        if (_insideCrews.empty()) continue;
        for (size_t i = 0; i < _recipe.requirements.size(); ++i) TakeIngredients(i, _recipe.requirements[i]);
        co_await Wait(IngredientStep);
    }
}

// Moves items from crew bags to one pile. The pile's own limit ends the pass, not the recipe's
// amount, so a surplus can wait there for the next weapon. Three members carrying the ingredient
// add at most 3 items per pass.
void WeaponGenerator::TakeIngredients(size_t requirement, const Product& product) {
    StackController* pile = receivedItemStacks[requirement].Get();
    if (!pile) return;
    // At most one item of this ingredient from each member per pass.
    for (const Ref<CrewController>& crew : _insideCrews) {
        // Checked before an item leaves a bag, so nothing is taken that the pile has no room for.
        if (pile->IsFull()) return;
        StackController* bag = crew ? crew->bagStack.Get() : nullptr;
        if (!bag) continue;
        if (StackItem* item = bag->TakeLastItem(product.type)) pile->AddItem(item);
    }
}

// One turn of the loop makes one weapon: wait for room on the box pile, wait for the ingredients,
// use them up, then wait for the animation to end. The box itself comes from SpawnItem, which the
// animation raises midway.
Sequence WeaponGenerator::GenerateWeaponProgress() {
    while (true) {
        co_await NextFrame();
        while (generatedItemStack->IsFull()) co_await NextFrame();
        co_await Wait(ItemGenerateDelay);
        // The check and the consumption below use this one copy, so what is taken is exactly what
        // was counted.
        const std::vector<Product> requirements = _recipe.requirements;
        // A recipe without requirements goes straight to the animation.
        if (!requirements.empty()) {
            while (true) {
                // One item on any pile is enough to start the check delay. If the recipe is still
                // short, the delay repeats while something lies there, so even a full set waits
                // IngredientCheckDelay before it is used.
                co_await Until([this] { return AnyIngredientLanded(); });
                co_await Wait(IngredientCheckDelay);
                if (HasEnoughIngredients(requirements)) break;
            }
            ConsumeIngredients(requirements);
        }
        // Must be cleared before the trigger is set; otherwise the wait below would see the
        // previous animation's end and pass at once.
        _isAnimationDone = false;
        if (Animator* animator = factoryAnimator.Get()) animator->SetTrigger(AnimationKey);
        co_await Until([this] { return _isAnimationDone; });
    }
}

bool WeaponGenerator::AnyIngredientLanded() const {
    for (size_t i = 0; i < _recipe.requirements.size(); ++i) {
        if (Landed(receivedItemStacks[i].Get()) > 0) return true;
    }
    return false;
}

// Every requirement must be met: for 2 of the first and 1 of the second, piles holding 3 and 0
// fail.
bool WeaponGenerator::HasEnoughIngredients(const std::vector<Product>& requirements) const {
    for (size_t i = 0; i < requirements.size(); ++i) {
        if (Landed(receivedItemStacks[i].Get()) < requirements[i].amount) return false;
    }
    return true;
}

// Relies on HasEnoughIngredients having just passed with the same list. A missing pile passes that
// check only for an amount of 0 or less, and then the inner loop does not touch it.
void WeaponGenerator::ConsumeIngredients(const std::vector<Product>& requirements) {
    // What becomes of a taken item is the pile's onRemoveItem wiring.
    for (size_t i = 0; i < requirements.size(); ++i) {
        StackController* pile = receivedItemStacks[i].Get();
        for (int n = 0; n < requirements[i].amount; ++n) pile->TakeLastItem();
    }
}

void WeaponGenerator::ItemGenerateProcessStarted() { _isAnimationDone = false; }

// Releases the wait in GenerateWeaponProgress, which lets the next production cycle begin.
void WeaponGenerator::ItemGenerateProcessEnded() { _isAnimationDone = true; }

// Makes a box at the generator's own position and puts it on the box pile. The box is destroyed if
// the pile does not accept it, so no stray object stays in the scene.
void WeaponGenerator::SpawnItem() {
    if (!data || !generatedItemStack) return;
    GameObject* object = scene().Instantiate(WeaponBoxType, &gameObject());
    StackItem* box = object ? object->GetComponent<StackItem>() : nullptr;
    if (!box) {
        Log::Error("Weapon generator \"{}\": \"{}\" is not an item template; no weapon is made", gameObject().name,
                   WeaponBoxType);
        if (object) scene().Destroy(object);
        return;
    }
    object->SetLocalPosition(glm::vec3(0.0f));
    // The box gets its record before the event and before the pile, so listeners can already read
    // its type.
    auto record = std::make_shared<StackItemData>();
    record->type = WeaponBoxType;
    box->data = std::move(record);
    OnGenerateItem.Raise(box);
    if (!generatedItemStack->AddItem(box)) {
        Log::Error("Weapon generator \"{}\": the weapon pile is full; the new box is dropped", gameObject().name);
        scene().Destroy(object);
    }
}

// Hands out one box at a time to a random candidate. A box leaves the pile only once there is
// someone to take it; until then the loop looks again each frame.
Sequence WeaponGenerator::GiveWeaponProgress() {
    while (true) {
        co_await Until([this] { return Landed(generatedItemStack.Get()) > 0; });
        // Plain pointers are enough here because they are used before the next co_await, so no
        // frame passes between choosing a member and arming them.
        std::vector<CrewController*> candidates = WeaponCandidates();
        StackItem* box = nullptr;
        CrewController* crew = nullptr;
        if (!candidates.empty()) {
            crew = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
            box = generatedItemStack->TakeLastItem();
        }
        if (!box) {
            co_await NextFrame();
            continue;
        }
        if (WeaponController* weapon = crew->weaponController.Get()) {
            weapon->EquipWeapon(box, _recipe.finalProduct);
        } else {
            Log::Error("Crew member \"{}\" has no weapon component; its weapon type is set without a look",
                       crew->gameObject().name);
            // WeaponCandidates lets through only members with data, so it can be used here
            // unchecked.
            crew->data->weapon.type = _recipe.finalProduct;
            scene().Destroy(&box->gameObject());
        }
        co_await Wait(collectItemFrequency.Value());
    }
}

// The comparison relies on weapon types being declared from weakest to strongest. It is strict, so
// a member who already holds the recipe's weapon is not offered another.
std::vector<CrewController*> WeaponGenerator::WeaponCandidates() {
    std::erase_if(_insideCrews, [](const Ref<CrewController>& crew) { return !crew; });
    std::vector<CrewController*> candidates;
    for (const Ref<CrewController>& crew : _insideCrews) {
        if (crew->data && crew->data->weapon.type < _recipe.finalProduct) candidates.push_back(crew.Get());
    }
    return candidates;
}

// Adds one entry per enter event, and OnTriggerExit removes one per exit, so the two stay balanced
// even if a member is reported twice.
void WeaponGenerator::OnTriggerEnter(GameObject& other) {
    if (other.tag != "Player") return;
    if (auto* crew = other.GetComponent<CrewController>()) _insideCrews.emplace_back(crew);
}

void WeaponGenerator::OnTriggerExit(GameObject& other) {
    if (other.tag != "Player") return;
    auto* crew = other.GetComponent<CrewController>();
    if (!crew) return;
    if (auto it = std::find(_insideCrews.begin(), _insideCrews.end(), crew); it != _insideCrews.end()) {
        _insideCrews.erase(it);
    }
}

// Collects every problem instead of stopping at the first, so a template can be corrected in one
// go.
void WeaponGenerator::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    auto require = [&](bool present, const char* field, const char* why) {
        if (!present) errors.push_back(fmt::format("WeaponGenerator on \"{}\": {} is not set; {}", name, field, why));
    };
    require(static_cast<bool>(generatedItemStack), "generatedItemStack", "weapon boxes have nowhere to go");
    require(recipeValueList && !recipeValueList->Empty(), "recipeValueList", "no level has a recipe");
    require(static_cast<bool>(levelUpPrize), "levelUpPrize", "the generator has no upgrades");
    require(static_cast<bool>(generateInterval), "generateInterval", "the animation speed is unknown");
    require(static_cast<bool>(factoryAnimator), "factoryAnimator", "no weapon is ever made");
    require(static_cast<bool>(upgradeController), "upgradeController", "the level can never rise");
    // Level 0 needs a recipe but no price to reach it, hence one more recipe than prices: 3 prices
    // give levels 0..3 and need 4 recipes.
    if (recipeValueList && levelUpPrize && recipeValueList->Count() != levelUpPrize->Count() + 1) {
        errors.push_back(fmt::format("WeaponGenerator on \"{}\": {} recipes for levels 0..{}; one per level is needed",
                                     name, recipeValueList->Count(), levelUpPrize->Count()));
    }
}

void WeaponGenerator::SetGenerateInterval(float seconds) {
    if (!(seconds > 0.0f)) return;
    generateInterval = MakeVariable<float>("UpgradedGenerateInterval", seconds);
    if (Animator* animator = factoryAnimator.Get()) animator->SetFloat(AnimationSpeedKey, 1.0f / seconds);
}

}  // namespace dw
