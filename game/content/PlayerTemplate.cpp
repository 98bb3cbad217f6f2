/*
 * Builds the player and the trash bin from templates, then ties them to the running game in a
 * second step. The templates create the bodies, looks, stacks and controllers and connect the
 * events inside one object, using only tuning and the optional fighter data. The link functions
 * then add what belongs to a particular game, such as its data manager and shared events, so they
 * must run on an object already built from the matching template. Two further helpers turn a stack
 * into a gold pile that can be picked up and keep a text in step with the gold amount.
 */
#include "game/content/PlayerTemplate.h"

#include "game/battle/AttackController.h"
#include "game/battle/DeathController.h"
#include "game/content/FighterTemplates.h"
#include "game/content/FighterTuning.h"
#include "game/content/ShapeKinds.h"
#include "game/content/StackLayout.h"

#include "game/content/Look.h"
#include "game/content/PlayerTuning.h"
#include "game/player/CrewController.h"
#include "game/player/WeaponController.h"
#include "game/player/FreeStackController.h"
#include "game/player/GoldView.h"
#include "game/player/GridController.h"
#include "game/player/ItemReceiver.h"
#include "game/player/ItemVisibilityController.h"
#include "game/player/MaxSign.h"
#include "game/player/MovementController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/TrashBinController.h"
#include "game/start/DataManager.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIText.h"

#include <stdexcept>
#include <string>

namespace dw {

namespace {

// "MAX" over the character's back while the bag is full.
void AddMaxSign(GameObject& root, StackController& bag) {
    // MaxSign sits on the holder and the text on a child, so hiding the text leaves the component
    // that must show it again on an active object.
    Scene& scene = root.GetScene();
    GameObject& holder = scene.CreateObject("MaxSign", &root);
    holder.SetLocalPosition({0.0f, 2.1f, -0.3f});
    GameObject& sign = scene.CreateObject("MaxText", &holder);
    auto& canvas = sign.AddComponent<Canvas>();
    canvas.space = Canvas::Space::World;
    auto& label = sign.AddComponent<UIText>();
    label.text = "MAX";
    label.bold = true;
    label.color = {1.0f, 0.25f, 0.2f, 1.0f};
    sign.SetActive(false);

    auto& maxSign = holder.AddComponent<MaxSign>();
    maxSign.stack = &bag;
    maxSign.signObject = &sign;
    // Both directions refresh the sign: an arrival can fill the bag, and a removal can make room
    // again.
    maxSign.Listen(bag.onAddItem, [&maxSign](StackItem*) { maxSign.Refresh(); });
    maxSign.Listen(bag.onRemoveItem, [&maxSign](StackItem*) { maxSign.Refresh(); });
}

// The fighter may be null, which gives a character without weapon or attack whose health comes
// from the player tuning. With a fighter, the last block replaces those health values, so it has
// to stay after the owner's first setup.
void BuildPlayer(GameObject& root, const PlayerTuning& tuning, const FighterTuning* fighter,
                 const std::shared_ptr<IntVariable>& playerHealth) {
    Scene& scene = root.GetScene();
    root.tag = "Player";

    auto& body = root.AddComponent<Rigidbody>();
    body.bodyType = Rigidbody::BodyType::Dynamic;
    body.mass = tuning.bodyMass;
    body.linearDamping = tuning.bodyDamping;
    auto& collider = root.AddComponent<Collider>();
    collider.shape = Collider::Shape::Circle;
    collider.radius = tuning.bodyRadius;
    // This kind is what the triggers look for: the gold pile's trigger meets Owner, so changing it
    // here would stop the player from picking gold up.
    collider.kinds = ShapeKind::Owner;

    auto& animator = root.AddComponent<Animator>();
    // The offset is half the height, 0.8 of 1.6, so the capsule stands on the object's origin
    // instead of being centred on it.
    AddLook(root, MeshShape::Capsule, {0.6f, 1.6f, 0.6f}, "Player", {0.95f, 0.55f, 0.2f}, {0.0f, 0.8f, 0.0f});

    // The bag and the coins are separate stacks on their own child objects, so each has its own
    // tuning and its own add event. The crew controller gets the bag and the owner gets the coins.
    GameObject& bagObject = scene.CreateObject("Bag", &root);
    StackController& bag = AddStack(bagObject, tuning.bag);
    GameObject& goldObject = scene.CreateObject("GoldStack", &root);
    StackController& coins = AddStack(goldObject, tuning.goldStack);

    auto& crew = root.AddComponent<CrewController>();
    crew.bagStack = &bag;

    auto& owner = root.AddComponent<OwnerController>();
    owner.goldStack = &coins;
    owner.animator = &animator;
    owner.crewController = &crew;
    // Current and base health start from the same number, so a character without a fighter begins
    // at full health.
    owner.baseHealth = IntReference(tuning.baseHealth);
    owner.health = IntReference(tuning.baseHealth);
    owner.respawnDelay = FloatReference(tuning.respawnDelay);
    // A coin counts when it lands on the character.
    owner.Listen(coins.onAddItem, [&owner](StackItem* item) { owner.OnGoldAdded(item); });

    auto& movement = root.AddComponent<MovementController>();
    movement.movementSpeed = MakeVariable<float>("playerMovementSpeed", tuning.movementSpeed);
    movement.rotateSpeed = MakeVariable<float>("playerRotateSpeed", tuning.rotateSpeed);

    AddMaxSign(root, bag);

    if (fighter) {
        // The fighter's own health is the character's; the death event takes it down.
        Fighter parts = AddFighter(root, *fighter, FighterSide::Crew, playerHealth);
        // These parts exist only now, so the crew and owner controllers made earlier are completed
        // here. Without a fighter this assignment and the next are skipped.
        crew.weaponController = &parts.weapon;
        owner.attackController = &parts.attack;
        owner.health = IntReference(parts.healthValue);
        owner.baseHealth = IntReference(parts.baseHealth);
        owner.Listen(parts.death.OnDeath, [&owner](GameObject*) { owner.OnDeath(); });
    }
}

void BuildTrashBin(GameObject& root, const PlayerTuning& tuning) {
    Scene& scene = root.GetScene();
    AddLook(root, MeshShape::Cylinder, {0.8f, 0.9f, 0.8f}, "TrashBin", {0.35f, 0.4f, 0.42f}, {0.0f, 0.45f, 0.0f});
    auto& trigger = root.AddComponent<Collider>();
    trigger.shape = Collider::Shape::Circle;
    trigger.radius = tuning.trashTriggerRadius;
    trigger.isTrigger = true;
    trigger.meets = ShapeKind::Crews;  // its ItemReceiver takes goods from anyone of the crew

    GameObject& stackObject = scene.CreateObject("TrashStack", &root);
    StackController& stack = AddStack(stackObject, tuning.trashStack);
    stack.shouldScaleTheAddedItem = false;

    auto& receiver = root.AddComponent<ItemReceiver>();
    receiver.stack = &stack;
    auto& visibility = root.AddComponent<ItemVisibilityController>();

    GameObject& sign = scene.CreateObject("WarningSign", &root);
    sign.SetLocalPosition({0.0f, 1.6f, 0.0f});
    AddLook(sign, MeshShape::Cone, {0.35f, 0.5f, 0.35f}, "WarningSign", {1.0f, 0.8f, 0.1f});
    // Starts hidden. The event given to LinkTrashBin shows it, and the next item that lands in the
    // bin hides it again.
    sign.SetActive(false);

    auto& bin = root.AddComponent<TrashBinController>();
    bin.warningSignImage = &sign;
    bin.maxScale = tuning.trashMaxScale;
    bin.animationDuration = tuning.trashAnimationDuration;

    // A thrown item vanishes as it lands; using the bin dismisses its warning.
    bin.Listen(stack.onAddItem, [&bin, &stack, &visibility](StackItem* item) {
        // The item leaves the stack before it is killed, so the stack does not go on holding an
        // item that is being removed. This answers the stack's own add event, so each item passes
        // through the stack only briefly.
        stack.RemoveItem(item);
        visibility.KillItem(item);
        bin.PlayTrashingAnimation();
        bin.DisableWarningSign();
    });
}

}  // namespace

void RegisterPlayerTemplates(TemplateRegistry& registry, const PlayerTuning& tuning,
                             std::shared_ptr<const FighterTuning> fighter, std::shared_ptr<IntVariable> playerHealth) {
    // The builder outlives this call, so it holds its own copy of the tuning and shares ownership
    // of the fighter data, which BuildPlayer then uses as a plain pointer. Every player built with
    // a fighter from this registration is given the same health variable.
    registry.Register("Player", [tuning, fighter, playerHealth](GameObject& root) {
        BuildPlayer(root, tuning, fighter.get(), playerHealth);
    });
    registry.Register("TrashBin", [tuning](GameObject& root) { BuildTrashBin(root, tuning); });
}

// Call it once for each player: with a transfer event, every call adds listeners, and a second one
// would raise the event twice for each item.
OwnerController& LinkPlayer(GameObject& player, const PlayerLinks& links) {
    auto* owner = player.GetComponent<OwnerController>();
    if (!owner) throw std::logic_error("LinkPlayer: \"" + player.name + "\" is not built from the \"Player\" template");
    owner->dataManager = links.dataManager;
    // Without a data manager the owner keeps the gold variable it already had.
    if (links.dataManager) owner->gold = links.dataManager->playerGoldAmount;
    owner->firstTimeClickEvent = links.firstTimeClickEvent;
    owner->spawnPosition = links.spawnPosition;
    // Replaces the current health only. The base health set by the template stays, so the linked
    // variable should be on the same scale.
    if (links.health) owner->health = IntReference(links.health);
    if (auto event = links.itemTransferEvent) {
        // What lands in the bag or on the coin pile has changed hands: the feedback cues hear it.
        const auto raise = [event](StackItem* item) { event->Raise(item); };
        // This joins the listener from BuildPlayer that counts the coin, so one landing coin both
        // adds gold and raises the transfer event.
        if (owner->goldStack) owner->Listen(owner->goldStack->onAddItem, raise);
        if (owner->crewController && owner->crewController->bagStack) {
            owner->Listen(owner->crewController->bagStack->onAddItem, raise);
        }
    }
    return *owner;
}

void LinkTrashBin(GameObject& bin, std::shared_ptr<DataManager> dataManager,
                  const std::shared_ptr<GameEvent<>>& cantSellEvent) {
    auto* controller = bin.GetComponent<TrashBinController>();
    if (!controller) throw std::logic_error("LinkTrashBin: \"" + bin.name + "\" is not built from the \"TrashBin\" template");
    controller->dataManager = std::move(dataManager);
    // The event is optional; without it nothing here ever shows the sign, though the bin still
    // takes items.
    if (cantSellEvent) controller->Listen(*cantSellEvent, [controller] { controller->EnableWarningSign(); });
}

// Turns an existing stack into a pickup by adding the trigger to the stack's own object, so the
// area moves with the pile. The radius sets how near the player must come.
FreeStackController& AddFreeGoldPile(StackController& pile, float triggerRadius) {
    GameObject& object = pile.gameObject();
    auto& trigger = object.AddComponent<Collider>();
    trigger.shape = Collider::Shape::Circle;
    trigger.radius = triggerRadius;
    trigger.isTrigger = true;
    trigger.meets = ShapeKind::Owner;  // only the player picks gold up
    auto& free = object.AddComponent<FreeStackController>();
    free.stack = &pile;
    return free;
}

// Gold may be null, which gives a view with no listener. Otherwise the listener ignores the value
// it is passed and lets the view read the variable itself. No refresh is made here, so the text is
// not filled by this call.
GoldView& AddGoldView(GameObject& object, std::shared_ptr<IntVariable> gold) {
    auto& text = object.AddComponent<UIText>();
    auto& view = object.AddComponent<GoldView>();
    view.text = &text;
    view.goldValues = gold;
    if (gold) view.Listen(gold->changed, [&view](int) { view.UpdateView(); });
    return view;
}

}  // namespace dw
