/*
 * Registers builders for a hiring platform, the offers that stand on it and the crew member who is
 * hired, plus the initializers that start a platform or a member from its record. Registration
 * copies the tuning and the context into the builder lambdas and creates the shared variables; the
 * objects themselves are made when a builder is run on a root. A builder makes child objects and
 * components first and then the controllers that refer to them. The initializers work on an
 * already built object, find its controller by type and pass the record to Init.
 */
#include "game/content/CrewTemplates.h"

#include "game/content/ShapeKinds.h"
#include "game/content/TemplateParts.h"

#include "game/content/BattleListeners.h"

#include "game/content/StackLayout.h"

#include "game/battle/AttackController.h"
#include "game/battle/BotCrewController.h"
#include "game/battle/DeathController.h"
#include "game/content/CrewTuning.h"
#include "game/content/EffectTemplates.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/content/Look.h"
#include "game/player/CrewController.h"
#include "game/player/GridController.h"
#include "game/player/MovementController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/player/WeaponController.h"
#include "game/start/DataManager.h"
#include "game/battle/CrewHRController.h"
#include "game/battle/CrewHRItem.h"
#include "game/stations/OrderItemView.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <string>

namespace dw {

namespace {

// Each of these names is used twice, for the template and for the initializer of its record, so
// both registrations have to go through the same constant.
constexpr const char* CrewHRPath = "CrewHR";
constexpr const char* BotCrewPath = "BotCrew";
constexpr float PlatformSide = 2.6f;  // m, the deck the offers stand on
// Slightly wider than the deck: (2.8 - 2.6) / 2 = 0.1 m beyond it on each side, so the player
// counts as on the platform just before stepping onto the deck.
constexpr float TriggerSide = 2.8f;   // m, where the player counts as standing on the platform

// A stack on a new child object of `owner`, its anchor at layout.position.
StackController& AddStack(GameObject& owner, const std::string& name, const StackLayout& layout) {
    // Creates the child and leaves the stack itself to the overload that works on an existing
    // object; BuildBot calls that overload directly for the bag.
    return AddStack(owner.GetScene().CreateObject(name, &owner), layout);
}

// A crew figure: a body in the crew colour, a head with a bandana, and two arms.
void AddCrewLook(GameObject& object, glm::vec3 color) {
    // The offset is half the capsule's height, which puts the feet at the object's origin; the
    // heights below count from there.
    AddLook(object, MeshShape::Capsule, {0.5f, 1.4f, 0.5f}, "Crew", color, {0.0f, 0.7f, 0.0f});
    GameObject& head = AddPart(object, "Head", {0.0f, 1.55f, 0.0f});
    AddLook(head, MeshShape::Sphere, {0.34f, 0.34f, 0.34f}, "CrewSkin", {0.96f, 0.8f, 0.64f});
    // A child of the head, so its height counts from the head's centre: 1.55 + 0.09 = 1.64 m above
    // the feet.
    GameObject& bandana = AddPart(head, "Bandana", {0.0f, 0.09f, 0.0f});
    AddLook(bandana, MeshShape::Cylinder, {0.36f, 0.1f, 0.36f}, "CrewBandana", {0.85f, 0.18f, 0.16f});
    // The sign mirrors both position and tilt. With the mesh hung 0.2 m below the pivot, the 0.25
    // rad tilt swings each arm about 0.05 m outward, away from the body.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& arm = AddPart(object, "Arm", {side * 0.3f, 0.95f, 0.08f});
        arm.SetLocalRotation(glm::angleAxis(side * 0.25f, glm::vec3(0.0f, 0.0f, 1.0f)));
        AddLook(arm, MeshShape::Capsule, {0.15f, 0.62f, 0.15f}, "Crew", color, {0.0f, -0.2f, 0.0f});
    }
}

// The price over an offer: the gold icon and the coins still missing.
OrderItemView& AddPriceRow(GameObject& offer) {
    // The canvas hangs in the world as a child of the offer, so the price moves along with it
    // through the queue.
    Scene& scene = offer.GetScene();
    GameObject& canvasObject = AddPart(offer, "PriceCanvas", {0.0f, 2.1f, 0.0f});
    canvasObject.AddComponent<Canvas>().space = Canvas::Space::World;
    GameObject& row = scene.CreateObject("Price", &canvasObject);
    row.AddComponent<RectTransform>().size = {96.0f, 32.0f};
    auto& view = row.AddComponent<OrderItemView>();

    GameObject& icon = scene.CreateObject("Icon", &row);
    auto& iconRect = icon.AddComponent<RectTransform>();
    // Taking offsets as centres, the icon covers -43 to -13 and the amount -12 to 44, so the two
    // stay apart and inside the row's 96 units, which reach from -48 to 48.
    iconRect.offset = {-28.0f, 0.0f};
    iconRect.size = {30.0f, 30.0f};
    view.iconImage = &icon.AddComponent<UIImage>();

    GameObject& amount = scene.CreateObject("Amount", &row);
    auto& amountRect = amount.AddComponent<RectTransform>();
    amountRect.offset = {16.0f, 0.0f};
    amountRect.size = {56.0f, 30.0f};
    auto& text = amount.AddComponent<UIText>();
    text.fontSize = 24.0f;
    text.bold = true;
    view.amountText = &text;
    return view;
}

// Turns the root into a stack item that carries an offer. The item type is the same string the
// template is registered under. The figure, the coin stack and the price row are made on the way
// because the offer component refers to all three.
void BuildOffer(GameObject& root, const HireTuning& tuning, const CrewContext& context) {
    root.AddComponent<StackItem>().data->type = CrewHRItem::ItemType;
    GameObject& dummy = AddPart(root, "CrewDummy", {0.0f, 0.0f, 0.0f});
    AddCrewLook(dummy, tuning.crewColor);
    StackController& coins = AddStack(root, "GoldStack", tuning.offerGold);

    auto& offer = root.AddComponent<CrewHRItem>();
    offer.goldStack = &coins;
    offer.itemView = &AddPriceRow(root);
    offer.crewGenerateEvent = context.crewGenerateEvent;
    offer.dataManager = context.dataManager;
    offer.crewDummy = &dummy;
    offer.publishing = context.publishing;
    // A paid coin sinks into the stand as it lands: a price of hundreds would pile up a tower.
    offer.Listen(coins.onAddItem, [&coins](StackItem* coin) {
        if (!coin) return;
        // This runs inside the stack's own add event. The coin is taken off the stack before it is
        // destroyed, so the stack is not left holding a dead item.
        coins.RemoveItem(coin);
        // Hides the coin at once, whatever moment the scene picks for the destruction.
        coin->gameObject().SetActive(false);
        coins.scene().Destroy(&coin->gameObject());
    });
}

// The delay variable and the price list come in as shared pointers, so a change to either reaches
// every platform built from this registration. The rest of the tuning is copied into each
// platform.
void BuildPlatform(GameObject& root, const HireTuning& tuning, const CrewContext& context,
                   const std::shared_ptr<FloatVariable>& itemDeliveryDelay,
                   const std::shared_ptr<ObservableList<int>>& prices) {
    auto& trigger = root.AddComponent<Collider>();
    trigger.shape = Collider::Shape::Box;
    trigger.size = {TriggerSide, TriggerSide};
    trigger.isTrigger = true;
    trigger.meets = ShapeKind::Owner;  // the player hires; bots walking past are nobody's business

    GameObject& deck = AddPart(root, "Deck", {0.0f, 0.0f, 0.0f});
    // Raised by half its thickness: the underside lies at the root's height and the top at 0.12 m.
    AddLook(deck, MeshShape::Box, {PlatformSide, 0.12f, PlatformSide}, "CrewHRDeck", {0.3f, 0.34f, 0.42f},
            {0.0f, 0.06f, 0.0f});
    // A notice board at the platform's near edge with the label on it: clear of the offer's
    // price, which hangs over the offer in the middle.
    GameObject& board = AddPart(root, "NoticeBoard", {0.0f, 0.0f, -PlatformSide * 0.5f - 0.1f});
    // The legs stand 0.15 m in from the ends of the 1.4 m plank. They reach up to 0.7 m and the
    // plank spans 0.4 to 0.8 m, so they overlap and no gap shows.
    for (float x : {-0.55f, 0.55f}) {
        GameObject& leg = AddPart(board, "Leg", {x, 0.0f, 0.0f});
        AddLook(leg, MeshShape::Box, {0.08f, 0.7f, 0.08f}, "SignPost", {0.36f, 0.24f, 0.14f}, {0.0f, 0.35f, 0.0f});
    }
    GameObject& plank = AddPart(board, "Plank", {0.0f, 0.6f, 0.0f});
    AddLook(plank, MeshShape::Box, {1.4f, 0.4f, 0.06f}, "HireBoard", {0.95f, 0.75f, 0.25f});
    // The plank's face is 0.03 m from its centre, so at -0.05 the text floats 0.02 m in front of
    // it, on the side away from the deck, and is not buried in the wood.
    GameObject& sign = AddPart(board, "Sign", {0.0f, 0.6f, -0.05f});
    sign.AddComponent<Canvas>().space = Canvas::Space::World;
    GameObject& label = root.GetScene().CreateObject("Label", &sign);
    label.AddComponent<RectTransform>().size = {120.0f, 32.0f};
    auto& text = label.AddComponent<UIText>();
    text.text = "HIRE";
    text.bold = true;
    text.color = {0.28f, 0.16f, 0.05f, 1.0f};  // dark on the yellow board

    StackController& queue = AddStack(root, "CrewQueue", tuning.queue);
    GameObject& spawnPoint = AddPart(root, "SpawnPoint", tuning.spawnPoint);
    GameObject& leavePoint = AddPart(root, "LeavePoint", tuning.leavePoint);

    auto& platform = root.AddComponent<CrewHRController>();
    platform.itemDeliveryDelay = itemDeliveryDelay;
    platform.dataManager = context.dataManager;
    // The only read through the manager in this builder, hence the check: with an empty context
    // the platform is still built, and goldValue keeps its default.
    if (context.dataManager) platform.goldValue = context.dataManager->playerGoldAmount;
    platform.spawnInterval = FloatReference(tuning.spawnInterval);
    platform.spawnPoint = &spawnPoint;
    platform.leavePoint = &leavePoint;
    platform.crewStack = &queue;
    platform.crewPriceList = prices;
    ListenToBattles(platform, context.battleStartedEvent, context.battleEndEvent);
}

// Assembles the member in a fixed order: body, look, bag, battle collider, controllers, and last
// the optional fighter parts. A component that another one looks up or points to has to be added
// before it.
void BuildBot(GameObject& root, const CrewTuning& tuning, const CrewContext& context,
              const std::shared_ptr<FloatVariable>& movementSpeed, const std::shared_ptr<FloatVariable>& rotateSpeed) {
    root.tag = "Player";
    auto& body = root.AddComponent<Rigidbody>();
    body.bodyType = Rigidbody::BodyType::Dynamic;
    body.mass = tuning.bot.bodyMass;
    // Works against movementSpeed, which is added again and again while the member walks: speed
    // levels off where damping takes away as much as is added. Tune the two together.
    body.linearDamping = tuning.bot.bodyDamping;
    auto& collider = root.AddComponent<Collider>();
    collider.shape = Collider::Shape::Circle;
    collider.radius = tuning.bot.bodyRadius;
    // The platform's trigger meets only the Owner kind, so a member crossing the deck does not
    // start a hire.
    collider.kinds = ShapeKind::Crew;

    root.AddComponent<Animator>();
    AddCrewLook(root, tuning.hire.crewColor);

    GameObject& bagObject = root.GetScene().CreateObject("Bag", &root);
    StackController& bag = AddStack(bagObject, tuning.bot.bag);

    auto& crew = root.AddComponent<CrewController>();
    crew.bagStack = &bag;

    // Off until the member fights; the battle gives it the tag its enemies look for.
    GameObject& battleCollider = AddPart(root, "BattleCollider", {0.0f, 0.0f, 0.0f});
    auto& battleShape = battleCollider.AddComponent<Collider>();
    battleShape.shape = Collider::Shape::Circle;
    // The same radius as the physical body, so enemies find the member exactly where it stands.
    battleShape.radius = tuning.bot.bodyRadius;
    battleShape.isTrigger = true;
    battleShape.isQueryOnly = true;  // enemies find it by its tag; no station or deck reacts to it
    battleCollider.SetActive(false);
    GameObject& particlePoint = AddPart(root, "ParticleSpawnPoint", {0.0f, 1.0f, 0.0f});

    auto& bot = root.AddComponent<BotCrewController>();
    bot.crew = &crew;
    bot.dataManager = context.dataManager;
    bot.battleCollider = &battleCollider;
    bot.particleSpawnPoint = &particlePoint;

    auto& movement = root.AddComponent<MovementController>();
    movement.movementSpeed = movementSpeed;
    movement.rotateSpeed = rotateSpeed;

    // The fighter parts pick up the animator and the movement added above.
    if (!context.fighter) return;
    // Reached only with fighter tuning. Without it the member keeps its bag and movement, while
    // the weapon and attack links stay at their defaults. No health variable is passed, so
    // AddFighter makes one.
    Fighter fighter = AddFighter(root, *context.fighter, FighterSide::Crew);
    crew.weaponController = &fighter.weapon;
    // This name is registered by RegisterFighterTemplates, so the registry needs those templates
    // as well before a member can leave a puff.
    bot.particleTemplate = DeathPuffTemplate;
    bot.attackController = &fighter.attack;
    fighter.attack.hitEvent = context.hitEvent;
    bot.Listen(fighter.death.OnDeath, [&bot](GameObject*) { bot.OnDeath(); });
}

}  // namespace

// The lambdas capture by value because they can run long after the tuning and context arguments
// are gone. The copied shared pointers keep the data manager and the events alive as long as the
// lambdas exist; publishing is a plain pointer, so its owner must outlive the use made of it.
void RegisterCrewTemplates(TemplateRegistry& registry, const CrewTuning& tuning, const CrewContext& context) {
    // One designer variable each, shared by every platform and every member.
    auto itemDeliveryDelay = MakeVariable<float>("crewHRItemDeliveryDelay", tuning.hire.itemDeliveryDelay);
    auto prices = std::make_shared<ObservableList<int>>(tuning.hire.crewPriceList);
    auto movementSpeed = MakeVariable<float>("botMovementSpeed", tuning.bot.movementSpeed);
    auto rotateSpeed = MakeVariable<float>("botRotateSpeed", tuning.bot.rotateSpeed);
    const HireTuning hire = tuning.hire;

    registry.Register(CrewHRItem::ItemType, [hire, context](GameObject& root) { BuildOffer(root, hire, context); });
    registry.Register(CrewHRPath, [hire, context, itemDeliveryDelay, prices](GameObject& root) {
        BuildPlatform(root, hire, context, itemDeliveryDelay, prices);
    });
    // Takes the whole tuning, not just the bot part, because the member's colour comes from the
    // hire settings and has to match the figure on offer.
    registry.Register(BotCrewPath, [tuning, context, movementSpeed, rotateSpeed](GameObject& root) {
        BuildBot(root, tuning, context, movementSpeed, rotateSpeed);
    });
}

// Both initializers search the built object and its children for the controller. If there is none,
// they log an error and leave the object standing, not started.
void RegisterCrewInitializers(DataManager& dataManager) {
    dataManager.RegisterInitializer<CrewHRData>(CrewHRPath, [](GameObject& station, std::shared_ptr<CrewHRData> data) {
        if (auto* platform = station.GetComponentInChildren<CrewHRController>()) {
            platform->Init(std::move(data));
        } else {
            Log::Error("The \"{}\" template has no CrewHRController; the platform does not start", CrewHRPath);
        }
    });
    dataManager.RegisterInitializer<BotCrewData>(BotCrewPath, [](GameObject& member, std::shared_ptr<BotCrewData> data) {
        if (auto* bot = member.GetComponentInChildren<BotCrewController>()) {
            bot->Init(std::move(data));
        } else {
            Log::Error("The \"{}\" template has no BotCrewController; the member stands idle", BotCrewPath);
        }
    });
}

}  // namespace dw
