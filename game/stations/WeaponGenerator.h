#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/observable/ObservableList.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class Animator;
class CrewController;
class GameObject;
class Material;
class MeshRenderer;
class RandomPositionSelector;
class StackController;
class StackItem;
class UIImage;
class UIText;
class WeaponGeneratorUpgrade;

// The station that turns raw goods into weapons for the crew. Crew members standing at it drop
// the ingredients of the current level's recipe onto its piles; once every pile holds enough,
// the generate animation makes one weapon box, which goes to a member inside whose weapon is
// weaker than the recipe's. The upgrade point beside it sells the next level: a new recipe,
// a new look and a new price.
class WeaponGenerator : public Component {
public:
    static constexpr double ItemGenerateDelay = 0.5;      // s before each production cycle looks at the piles
    static constexpr double IngredientCheckDelay = 2.0;   // s between a landed ingredient and the recipe check
    static constexpr double IngredientStep = 0.6;         // s between two passes taking ingredients from the crew
    static constexpr float LevelRestartDelay = 1.0f;      // s of real time from a level-up to the new level
    static constexpr double UpgradeParticleLifetime = 2.0;  // s the level-up effect stays
    static constexpr const char* AnimationKey = "generate";    // animator trigger
    static constexpr const char* AnimationSpeedKey = "speed";  // animator float: 1 / generateInterval
    static constexpr const char* IconPath = "OrderIcons/";
    static constexpr const char* WeaponBoxType = "WeaponBox";

    std::shared_ptr<WeaponGeneratorData> data;         // held in the data store's weapon generator list
    std::shared_ptr<FloatVariable> generateInterval;   // s, one generate animation lasts its clip times this
    FloatReference collectItemFrequency{0.5f};         // s between two weapon boxes handed out
    std::shared_ptr<ObservableList<int>> levelUpPrize;  // length = top level; [L] = price set on reaching L
    std::shared_ptr<ObservableList<RecipeData>> recipeValueList;  // by level, 0..top
    Ref<WeaponGeneratorUpgrade> upgradeController;
    Ref<StackController> generatedItemStack;           // weapon boxes; its item limit pauses production
    Ref<RandomPositionSelector> botTargetPosition;     // where hired crew stand to fetch a weapon
    Ref<UIText> levelInfoText;                         // "L.1" at level 0
    Ref<Animator> factoryAnimator;                     // trigger "generate", float "speed"
    std::vector<Ref<StackController>> receivedItemStacks;  // ingredient piles, in requirement order
    std::vector<Ref<UIImage>> recipeItemIcons;         // one per requirement place
    Ref<GameObject> plusIcon;                          // between two ingredient icons

    // Looks.
    std::shared_ptr<Material> level1Material;
    std::shared_ptr<Material> level2Material;
    Ref<GameObject> level2Part;                        // shown from level 1
    Ref<GameObject> level3Part;                        // shown from level 2
    std::string upgradeParticle;                       // template made at each level-up
    Ref<MeshRenderer> bodyMesh;
    std::vector<Ref<MeshRenderer>> headMeshes;

    Event<StackItem*> OnGenerateItem;  // a weapon box was made

    // Called once by the world builder.
    void Init(std::shared_ptr<WeaponGeneratorData> record);
    // Raises the level; run through the upgrade point's OnLevelUp event.
    void OnLevelUp();

    // The generate animation's events, in this order.
    void ItemGenerateProcessStarted();
    void SpawnItem();
    void ItemGenerateProcessEnded();

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

    const RecipeData& Recipe() const { return _recipe; }
    const std::vector<Ref<CrewController>>& InsideCrews() const { return _insideCrews; }
    // Top level: no upgrade left.
    // Generate animations last `seconds` times their clip from now on (the late game's upgrades).
    void SetGenerateInterval(float seconds);
    int MaxLevel() const { return levelUpPrize ? static_cast<int>(levelUpPrize->Count()) : 0; }

private:
    void StartLevel();
    void SetLevelInfo();
    void UpgradeVisual(int level);
    void StopProgresses();
    void RestartAfterLevelUp();
    Sequence ReceiveRecipeItemsProgress();
    Sequence GenerateWeaponProgress();
    Sequence GiveWeaponProgress();
    void TakeIngredients(size_t requirement, const Product& product);
    bool AnyIngredientLanded() const;
    bool HasEnoughIngredients(const std::vector<Product>& requirements) const;
    void ConsumeIngredients(const std::vector<Product>& requirements);
    std::vector<CrewController*> WeaponCandidates();
    // Puts a damaged saved level back in range; true when it was.
    bool RepairRecord();

    std::vector<Ref<CrewController>> _insideCrews;  // in order of entry, the player included
    RecipeData _recipe;                             // the current level's
    bool _isAnimationDone = true;
    bool _levelingUp = false;                       // between a level-up and its restart
    SequenceHandle _receiveProgress;
    SequenceHandle _generateProgress;
    SequenceHandle _giveProgress;
    TweenHandle _restartCall;
};

}  // namespace dw
