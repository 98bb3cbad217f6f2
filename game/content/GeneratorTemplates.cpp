/*
 * Registers the builders for the weapon boxes, the weapon generator with its upgrade pad, and the
 * battle trigger. Each builder fills an empty root with shapes, triggers, stacks and canvases,
 * stores pointers to them in the station's component, and then joins events to that component's
 * methods. Tuning and context are copied into the builders, but what their shared pointers lead to
 * stays common to the stations built. The generator names its boxes and its level-up effect as
 * templates, so those have to be in the same registry by the time they are wanted.
 */
#include "game/content/GeneratorTemplates.h"

#include "game/content/ShapeKinds.h"
#include "game/content/TemplateParts.h"

#include "game/content/BattleListeners.h"

#include "game/content/StackLayout.h"

#include "game/content/GeneratorTuning.h"
#include "game/content/Look.h"
#include "game/player/GridController.h"
#include "game/player/RandomPositionSelector.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/start/DataManager.h"
#include "game/stations/BattleTrigger.h"
#include "game/stations/WeaponGenerator.h"
#include "game/stations/WeaponGeneratorAnimation.h"
#include "game/stations/WeaponGeneratorUpgrade.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <string>

namespace dw {

namespace {

constexpr const char* ParticleTemplate = "WeaponGeneratorUpgradeParticle";
// m, beside the generator, in its space: on the late upgrade pad's ground (the two never stand
// together), clear of the store next door and its gold pile.
const glm::vec3 UpgradePadPosition{2.3f, 0.0f, 0.0f};
// Multiplied by the pile's number: pile 0 stays at the layout's position, pile 1 lies 1.2 m
// further along z.
const glm::vec3 IngredientPileStep{0.0f, 0.0f, 1.2f};   // m from the first ingredient pile to the second

// A stack on a new child of `owner` placed at layout.position (moved by offset).
StackController& AddStack(GameObject& owner, const std::string& name, const StackLayout& layout,
                          glm::vec3 offset = glm::vec3(0.0f)) {
    // Works on a copy, so the tuning's layout stays as it was and can serve several piles with
    // different offsets.
    StackLayout placed = layout;
    placed.position += offset;
    return AddStackObject(owner, name, placed);
}

// A taken item leaves the scene: consumed ingredients melt into the generator, paid coins sink.
void DestroyWhenTaken(Component& owner, StackController& stack) {
    // The handler keeps the scene rather than the owner, since the scene is what removes the item.
    // The item is switched off first, so it is out of play before Destroy is asked for. A null
    // item is ignored.
    Scene* scene = &owner.scene();
    owner.Listen(stack.onRemoveItem, [scene](StackItem* item) {
        if (!item) return;
        item->gameObject().SetActive(false);
        scene->Destroy(&item->gameObject());
    });
}

// The box's type serves both as the template's name and as the type in its item data. Keep the two
// equal, or a box made by that name would carry another type.
void RegisterWeaponBox(TemplateRegistry& registry) {
    registry.Register(WeaponGenerator::WeaponBoxType, [](GameObject& root) {
        root.tag = "Item";
        // The type is written straight through data, so a StackItem must have its data as soon as
        // it is added.
        root.AddComponent<StackItem>().data->type = WeaponGenerator::WeaponBoxType;
        // Raised by half its height (0.15 of 0.3 m), so the root's origin lies at the bottom of
        // the box.
        AddLook(root, MeshShape::Box, {0.5f, 0.3f, 0.5f}, "WeaponBox", {0.42f, 0.3f, 0.58f}, {0.0f, 0.15f, 0.0f});
        GameObject& band = AddPart(root, "Band", {0.0f, 0.15f, 0.0f});
        // 0.04 m wider and 0.02 m higher than the box, so the band stands out of the box's sides
        // and top instead of sharing their faces.
        AddLook(band, MeshShape::Box, {0.54f, 0.32f, 0.1f}, "WeaponBoxBand", {0.95f, 0.8f, 0.25f});
    });
    registry.Register(ParticleTemplate, [](GameObject& root) {
        AddLook(root, MeshShape::Sphere, {1.2f, 1.2f, 1.2f}, "WeaponGeneratorSpark", {1.0f, 0.92f, 0.5f});
    });
}

// Makes the floating recipe sign and gives the generator its level text, ingredient icons and plus
// sign. The icons go into recipeItemIcons in pile order, so icon 0 belongs to the first
// ingredient.
void BuildRecipeCanvas(GameObject& root, WeaponGenerator& generator) {
    Scene& scene = root.GetScene();
    GameObject& canvasObject = AddPart(root, "RecipeCanvas", {-0.5f, 3.0f, 0.0f});
    canvasObject.AddComponent<Canvas>().space = Canvas::Space::World;

    GameObject& label = scene.CreateObject("LevelInfo", &canvasObject);
    Place(label, {80.0f, 28.0f}, {0.0f, -34.0f});
    auto& text = label.AddComponent<UIText>();
    text.fontSize = 24.0f;
    text.bold = true;
    generator.levelInfoText = &text;

    for (int i = 0; i < GeneratorTuning::IngredientPiles; ++i) {
        GameObject& icon = scene.CreateObject("RecipeIcon" + std::to_string(i), &canvasObject);
        // Only two places exist, at -30 and 30 around the plus sign. With IngredientPiles above 2
        // the further icons would land on the second one.
        Place(icon, {34.0f, 34.0f}, {i == 0 ? -30.0f : 30.0f, 0.0f});
        generator.recipeItemIcons.emplace_back(&icon.AddComponent<UIImage>());
    }
    GameObject& plus = scene.CreateObject("Plus", &canvasObject);
    Place(plus, {24.0f, 24.0f});
    auto& plusText = plus.AddComponent<UIText>();
    plusText.text = "+";
    plusText.bold = true;
    generator.plusIcon = &plus;
}

// Builds the pad as a child with a trigger of its own and returns its component; the caller still
// has to connect OnLevelUp to the generator. The publishing service is a plain pointer, so it must
// outlive the pads.
WeaponGeneratorUpgrade& BuildUpgradePoint(GameObject& root, const GeneratorTuning& tuning,
                                          const GeneratorContext& context) {
    GameObject& pad = AddPart(root, "Upgrade", UpgradePadPosition);
    AddTrigger(pad, {1.4f, 1.4f}).meets = ShapeKind::Owner;  // only the player pays
    AddLook(pad, MeshShape::Box, {1.4f, 0.05f, 1.4f}, "WeaponUpgradePad", {0.93f, 0.86f, 0.66f}, {0.0f, 0.025f, 0.0f});
    auto& upgrade = pad.AddComponent<WeaponGeneratorUpgrade>();
    upgrade.publishing = context.publishing;

    StackController& coins = AddStack(pad, "Coins", tuning.coinPile);
    upgrade.goldStack = &coins;
    SinkLandedCoins(upgrade, coins);

    PriceRingLook look;
    look.ring = 80.0f;
    look.fill = 72.0f;
    look.fillColor = {0.55f, 0.35f, 0.9f, 0.9f};
    look.caption = "UPGRADE";
    look.captionSize = {80.0f, 20.0f};
    look.captionOffset = {0.0f, -50.0f};
    look.captionFont = 16.0f;
    look.coinSize = {22.0f, 22.0f};
    look.coinOffset = {-22.0f, 0.0f};
    look.priceSize = {56.0f, 28.0f};
    look.priceOffset = {12.0f, 0.0f};
    look.priceFont = 24.0f;
    // The ring makes its own image and price text; the upgrade component needs both pointers to
    // show how much is paid and what is left.
    const PriceRing ring = AddPriceRing(pad, look);
    upgrade.fillImage = ring.fill;
    upgrade.amountText = ring.price;
    return upgrade;
}

// What is made before the Register call exists once and is shared by all generators from this
// template: prices, recipes, interval and the two level materials. What is made inside the builder
// belongs to one generator.
void RegisterWeaponGenerator(TemplateRegistry& registry, const GeneratorTuning& tuning,
                             const GeneratorContext& context) {
    // With a data manager its own list is refilled in place, so others that hold the list see the
    // tuning's prices too. That list must exist, because Assign is called on it without a test.
    // Without a data manager the generators share a list made here.
    std::shared_ptr<ObservableList<int>> prizes =
        context.dataManager ? context.dataManager->weaponGeneratorUpgradeCost : std::make_shared<ObservableList<int>>();
    prizes->Assign(tuning.upgradeCost);
    auto recipes = std::make_shared<ObservableList<RecipeData>>(tuning.recipes);
    // One variable for all generators: writing its value changes the pace of each one that still
    // holds it. To change a single generator, give that one another variable.
    auto generateInterval = MakeVariable<float>("WeaponGeneratorGenerateInterval", tuning.generateInterval);
    auto level1 = std::make_shared<Material>("WeaponGeneratorLevel1", glm::vec4(0.5f, 0.36f, 0.24f, 1.0f));
    auto level2 = std::make_shared<Material>("WeaponGeneratorLevel2", glm::vec4(0.36f, 0.4f, 0.5f, 1.0f));

    registry.Register("WeaponGenerator", [tuning, context, prizes, recipes, generateInterval, level1,
                                          level2](GameObject& root) {
        // Open to the crew as well as the player, unlike the upgrade pad, which meets only the
        // owner.
        AddTrigger(root, {3.2f, 2.4f}, {0.0f, 0.0f, 0.3f}).meets = ShapeKind::Crews;
        auto& generator = root.AddComponent<WeaponGenerator>();
        generator.generateInterval = generateInterval;
        generator.collectItemFrequency = FloatReference(tuning.collectItemFrequency);
        generator.levelUpPrize = prizes;
        generator.recipeValueList = recipes;
        generator.level1Material = level1;
        generator.level2Material = level2;
        generator.upgradeParticle = ParticleTemplate;

        // A forge: a body in the level's material, a chimney head, and parts that come with levels.
        GameObject& body = AddPart(root, "Body", {-0.3f, 0.0f, 0.3f});
        // This colour equals that of level1, so the body looks the same before and after the first
        // level's material is put on.
        generator.bodyMesh = &AddLook(body, MeshShape::Box, {1.4f, 1.3f, 1.4f}, "WeaponGeneratorBody",
                                      {0.5f, 0.36f, 0.24f}, {0.0f, 0.65f, 0.0f});
        GameObject& head = AddPart(body, "Head", {0.0f, 1.3f, 0.0f});
        generator.headMeshes.emplace_back(
            &AddLook(head, MeshShape::Cone, {1.2f, 0.6f, 1.2f}, "WeaponGeneratorHead", {0.45f, 0.3f, 0.2f}, {0.0f, 0.3f, 0.0f}));
        // The body's wall is at x 0.7 and the glow is 0.04 thick around 0.71, so 0.03 m of it
        // shows outside the wall.
        GameObject& glow = AddPart(body, "Glow", {0.71f, 0.0f, 0.0f});
        AddLook(glow, MeshShape::Box, {0.04f, 0.5f, 0.7f}, "WeaponGeneratorGlow", {1.0f, 0.5f, 0.12f}, {0.0f, 0.45f, 0.0f});
        GameObject& anvil = AddPart(root, "Level2Part", {0.6f, 0.0f, 1.2f});
        AddLook(anvil, MeshShape::Box, {0.6f, 0.5f, 0.35f}, "WeaponGeneratorAnvil", {0.3f, 0.3f, 0.34f}, {0.0f, 0.25f, 0.0f});
        // Built hidden, as is the chimney below; the generator gets the pointer so that it can
        // switch the part on with its level.
        anvil.SetActive(false);
        generator.level2Part = &anvil;
        // A child of the head, so it follows whatever moves or scales the head.
        GameObject& chimney = AddPart(head, "Level3Part", {0.0f, 0.5f, 0.0f});
        AddLook(chimney, MeshShape::Cylinder, {0.3f, 0.9f, 0.3f}, "WeaponGeneratorChimney", {0.25f, 0.25f, 0.28f},
                {0.0f, 0.45f, 0.0f});
        chimney.SetActive(false);
        generator.level3Part = &chimney;

        for (int i = 0; i < GeneratorTuning::IngredientPiles; ++i) {
            StackController& pile = AddStack(root, "IngredientPile" + std::to_string(i), tuning.ingredientPile,
                                             IngredientPileStep * static_cast<float>(i));
            generator.receivedItemStacks.emplace_back(&pile);
            DestroyWhenTaken(generator, pile);
        }
        generator.generatedItemStack = &AddStack(root, "WeaponPile", tuning.weaponPile);
        GameObject& standing = AddPart(root, "BotTargetPosition", {0.6f, 0.0f, 0.3f});
        auto& area = standing.AddComponent<RandomPositionSelector>();
        area.shape = RandomPositionSelector::Shape::Rectangle;
        area.scale = {0.8f, 0.0f, 1.6f};
        generator.botTargetPosition = &area;

        // The generator and its clip must share this one animator: the clip's events come out of
        // it, and the listener below turns them into the generator's steps.
        auto& animator = root.AddComponent<Animator>();
        generator.factoryAnimator = &animator;
        auto& clip = root.AddComponent<WeaponGeneratorAnimation>();
        clip.animator = &animator;
        clip.clipLength = tuning.clipLength;
        clip.spawnFraction = tuning.spawnFraction;
        // Production runs on these three names; an event with another name is ignored. With the
        // default tuning (interval 2 s, clip length 1 s, spawn fraction 0.5) a clip lasts 2 s and
        // the box appears 1 s after the start.
        generator.Listen(animator.animationEvent, [&generator](const std::string& name) {
            if (name == WeaponGeneratorAnimation::StartedEvent) generator.ItemGenerateProcessStarted();
            if (name == WeaponGeneratorAnimation::SpawnEvent) generator.SpawnItem();
            if (name == WeaponGeneratorAnimation::EndedEvent) generator.ItemGenerateProcessEnded();
        });

        BuildRecipeCanvas(root, generator);
        WeaponGeneratorUpgrade& upgrade = BuildUpgradePoint(root, tuning, context);
        generator.upgradeController = &upgrade;
        // The upgrade sits on a child object, so its event reaches the generator through a Ref
        // that is tested before the call.
        Ref<WeaponGenerator> self = &generator;
        generator.Listen(upgrade.OnLevelUp, [self] {
            if (self) self->OnLevelUp();
        });
        // The captured shared pointer keeps the game's event alive as long as the handler does.
        // Without an event in the context nothing is connected.
        if (auto event = context.generateItemEvent) {
            generator.Listen(generator.OnGenerateItem, [event](StackItem* item) { event->Raise(item); });
        }
    });
}

void RegisterBattleTrigger(TemplateRegistry& registry, const GeneratorContext& context) {
    registry.Register("BattleTrigger", [context](GameObject& root) {
        Scene& scene = root.GetScene();
        auto& trigger = root.AddComponent<BattleTrigger>();
        trigger.dataManager = context.dataManager;
        trigger.inBattleTrigger = context.inBattleTrigger;
        trigger.isTargetSelected = context.isTargetSelected;
        // The component keeps the collider so that it can act on it later, such as when battles
        // start and end.
        trigger.triggerCollider = &AddTrigger(root, {2.6f, 2.6f});
        trigger.triggerCollider->meets = ShapeKind::Owner;  // only the player starts a battle

        // A red battle floor with crossed swords; its material is its own so its colour can fade.
        GameObject& floor = AddPart(root, "BattleArea", {0.0f, 0.0f, 0.0f});
        // The grey does not last: the next statement puts in a material made for this trigger
        // alone, starting from the component's default colour.
        auto& floorLook = AddLook(floor, MeshShape::Box, {2.6f, 0.05f, 2.6f}, "BattleArea", glm::vec3(0.8f),
                                  {0.0f, 0.025f, 0.0f});
        floorLook.sharedMaterial = std::make_shared<Material>("BattleArea", trigger.battleAreaDefaultColor);
        trigger.battleAreaBackground = &floorLook;
        // 0.785 rad is about 45 degrees, so the two blades cross at a right angle. They are 0.03 m
        // thick around y 0.06, which leaves them mostly above the floor's top at 0.05.
        for (float turn : {0.785f, -0.785f}) {
            GameObject& blade = AddPart(root, "Sword", {0.0f, 0.06f, 0.0f});
            blade.SetLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 1.0f, 0.0f)));
            AddLook(blade, MeshShape::Box, {0.18f, 0.03f, 1.6f}, "BattleSword", {0.85f, 0.87f, 0.9f});
        }

        // A war flag on a mast at the floor's far corner: the station reads as "battle" from afar.
        GameObject& mast = AddPart(root, "FlagMast", {-1.15f, 0.0f, 1.15f});
        AddLook(mast, MeshShape::Cylinder, {0.08f, 2.6f, 0.08f}, "FlagMast", {0.35f, 0.24f, 0.14f}, {0.0f, 1.3f, 0.0f});
        // The flag is 0.8 m wide around x 0.45, so it starts 0.05 m from the mast's axis, just
        // clear of its 0.04 m radius. Its upper edge, at 2.55, stays below the mast's top at 2.6.
        GameObject& flag = AddPart(mast, "Flag", {0.45f, 2.3f, 0.0f});
        AddLook(flag, MeshShape::Box, {0.8f, 0.5f, 0.03f}, "WarFlag", {0.78f, 0.12f, 0.12f});
        // Reaches from z -0.035 to -0.005, while the flag's faces are at -0.015 and 0.015, so the
        // emblem shows on the negative z side only.
        GameObject& emblem = AddPart(flag, "Emblem", {0.0f, 0.0f, -0.02f});
        AddLook(emblem, MeshShape::Sphere, {0.22f, 0.22f, 0.03f}, "WarFlagEmblem", {0.98f, 0.92f, 0.8f});
        GameObject& top = AddPart(mast, "Knob", {0.0f, 2.62f, 0.0f});
        AddLook(top, MeshShape::Sphere, {0.14f, 0.14f, 0.14f}, "FlagKnob", {0.95f, 0.78f, 0.2f});

        GameObject& panelObject = AddPart(root, "BattlePanel", {0.0f, 1.6f, 0.0f});
        panelObject.AddComponent<Canvas>().space = Canvas::Space::World;
        auto& group = panelObject.AddComponent<CanvasGroup>();
        group.alpha = 0.0f;
        trigger.battleTriggerCanvas = &group;
        GameObject& buttonObject = scene.CreateObject("BattleButton", &panelObject);
        Place(buttonObject, {140.0f, 44.0f});
        buttonObject.AddComponent<UIImage>().color = {0.85f, 0.22f, 0.18f, 1.0f};
        auto& button = buttonObject.AddComponent<UIButton>();
        button.label = "BATTLE";
        trigger.battleButton = &button;
        if (auto event = context.battleButtonEvent) {
            trigger.Listen(button.onClick, [event] { event->Raise(); });
        }
        GameObject& notice = scene.CreateObject("NeedCrewInfo", &panelObject);
        Place(notice, {200.0f, 26.0f}, {0.0f, 36.0f});
        auto& noticeText = notice.AddComponent<UIText>();
        noticeText.text = "Hire a crew first";
        noticeText.fontSize = 18.0f;
        trigger.needCrewInfo = &notice;
        // The panel starts both inactive and at alpha 0, so showing it takes both: switching the
        // object on and raising the group's alpha.
        panelObject.SetActive(false);

        ListenToBattles(trigger, context.battleStartedEvent, context.battleEndEvent);
    });
}

}  // namespace

// The upgrade prices are written to the data manager's list during this call, not when a generator
// is built. Registering again with another tuning therefore changes the prices for holders of that
// list.
void RegisterGeneratorTemplates(TemplateRegistry& registry, const GeneratorTuning& tuning,
                                const GeneratorContext& context) {
    RegisterWeaponBox(registry);
    RegisterWeaponGenerator(registry, tuning, context);
    RegisterBattleTrigger(registry, context);
}

}  // namespace dw
