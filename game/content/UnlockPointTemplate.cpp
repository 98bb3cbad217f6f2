/*
 * Builds the unlock point: a pad the player stands on to pay coins for a station. Registration
 * stores a builder that, for each new point, copies the tuning and connections into the component,
 * adds the trigger and two background boxes, then the coin pile, the canvas and the camera. The
 * helpers write pointers to what they build into the component, which is how it reaches its
 * widgets later. Paid coins meet the component again through the pile's event: each landing lowers
 * the shown price and the coin is destroyed.
 */
#include "game/content/UnlockPointTemplate.h"

#include "game/content/ShapeKinds.h"
#include "game/content/TemplateParts.h"

#include "game/content/BattleListeners.h"

#include "game/content/StackLayout.h"

#include "game/content/Look.h"
#include "game/content/UnlockTuning.h"
#include "game/player/GridController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/UnlockPoint.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/VirtualCamera.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace dw {

namespace {

constexpr float PadSide = 1.6f;     // m, the pad's side at scale 1; it rests at UnlockPoint::RestScale
constexpr float TriggerSide = 2.4f; // m, where standing counts as being on the point
constexpr float CanvasHeight = 0.6f;  // m above the pad
constexpr int FocusPriority = 20;   // above the stations' cameras, below the battle's

// The side is measured at scale 1 and the object's own scale sets the resting size, so the point
// can grow or shrink the box without touching its mesh.
GameObject& Background(Scene& scene, GameObject& root, const char* name, float side, float height, glm::vec3 color) {
    GameObject& image = scene.CreateObject(name, &root);
    image.SetLocalScale(glm::vec3(UnlockPoint::RestScale));
    // Raised by half its height, the box stands on the root's level: at 0.05 high it reaches from
    // 0 to 0.05, and scaling it leaves the underside at 0.
    AddLook(image, MeshShape::Box, {side, height, side}, std::string("UnlockPoint") + name, color,
            {0.0f, height / 2, 0.0f});
    return image;
}

void BuildCanvas(Scene& scene, GameObject& root, UnlockPoint& point) {
    GameObject& canvasObject = scene.CreateObject("Canvas", &root);
    canvasObject.SetLocalPosition({0.0f, CanvasHeight, 0.0f});
    auto& canvas = canvasObject.AddComponent<Canvas>();
    canvas.space = Canvas::Space::World;
    point.canvas = &canvas;

    GameObject& ring = scene.CreateObject("Ring", &canvasObject);
    Place(ring, {92.0f, 92.0f});
    auto& ringImage = ring.AddComponent<UIImage>();
    ringImage.color = {0.08f, 0.12f, 0.16f, 0.55f};
    ringImage.fillMethod = UIImage::Fill::Radial;

    GameObject& fill = scene.CreateObject("Fill", &canvasObject);
    Place(fill, {84.0f, 84.0f});
    auto& fillImage = fill.AddComponent<UIImage>();
    fillImage.color = {0.36f, 0.86f, 0.38f, 0.9f};
    fillImage.fillMethod = UIImage::Fill::Radial;
    fillImage.fillAmount = 0.0f;
    point.fillImage = &fillImage;

    // Coin and price share one parent, and so do the advert icon and its badge below, so the point
    // can switch either group through a single pointer.
    GameObject& textParent = scene.CreateObject("TextParent", &canvasObject);
    GameObject& coin = scene.CreateObject("Coin", &textParent);
    Place(coin, {24.0f, 24.0f}, {-24.0f, 0.0f});
    coin.AddComponent<UIImage>().sprite = std::string(UnlockPoint::IconPath) + "Gold";
    GameObject& price = scene.CreateObject("Price", &textParent);
    Place(price, {60.0f, 30.0f}, {12.0f, 0.0f});
    auto& priceText = price.AddComponent<UIText>();
    priceText.fontSize = 26.0f;
    priceText.bold = true;
    point.resourcesText = &priceText;
    point.textParent = &textParent;

    GameObject& rewarded = scene.CreateObject("RewardedObject", &canvasObject);
    GameObject& icon = scene.CreateObject("ItemImage", &rewarded);
    Place(icon, {44.0f, 44.0f});
    point.itemImage = &icon.AddComponent<UIImage>();
    GameObject& badge = scene.CreateObject("Badge", &rewarded);
    Place(badge, {40.0f, 20.0f}, {0.0f, -40.0f});
    badge.AddComponent<UIImage>().color = {0.55f, 0.25f, 0.85f, 1.0f};
    auto& label = badge.AddComponent<UIText>();
    label.text = "AD";
    label.fontSize = 15.0f;
    label.bold = true;
    point.rewardedObject = &rewarded;

    // Under the ring, on a dark plate that keeps it readable on the pale pad: what it builds.
    GameObject& builds = scene.CreateObject("Builds", &canvasObject);
    // y grows downward here: the plate's top edge is at 64 - 15 = 49, just clear of the ring,
    // whose radius is 46.
    Place(builds, {150.0f, 30.0f}, {0.0f, 64.0f});
    builds.AddComponent<UIImage>().color = {0.07f, 0.11f, 0.16f, 0.82f};
    GameObject& buildsIcon = scene.CreateObject("Icon", &builds);
    Place(buildsIcon, {22.0f, 22.0f}, {-58.0f, 0.0f});
    point.stationIcon = &buildsIcon.AddComponent<UIImage>();
    GameObject& buildsName = scene.CreateObject("Name", &builds);
    Place(buildsName, {112.0f, 26.0f}, {14.0f, 0.0f});
    auto& name = buildsName.AddComponent<UIText>();
    name.fontSize = 17.0f;
    name.bold = true;
    name.color = {1.0f, 0.95f, 0.80f, 1.0f};
    point.stationName = &name;
}

void BuildCoinPile(Scene& scene, GameObject& root, UnlockPoint& point, const StackLayout& layout) {
    GameObject& pile = scene.CreateObject("Coins", &root);
    StackController& stack = AddStack(pile, layout);
    point.stack = &stack;

    // Each landed coin lowers the price shown, then sinks into the pad: a price of hundreds
    // would otherwise pile up a tower.
    point.Listen(stack.onAddItem, [&point, &stack](StackItem* coin) {
        // Comes before the null check, so the price drops for each landing, even one that brings
        // no item.
        point.DecreaseViewText();
        if (!coin) return;
        stack.RemoveItem(coin);
        coin->gameObject().SetActive(false);
        point.scene().Destroy(&coin->gameObject());
    });
}

}  // namespace

void RegisterUnlockPointTemplate(TemplateRegistry& registry, const UnlockTuning& tuning,
                                 const UnlockPointContext& context) {
    // Tuning and context are captured by value, so points can be built long after the caller's
    // arguments are gone. The copied shared pointers keep their targets alive; `publishing` is a
    // plain pointer, so its service must outlive the points that use it.
    registry.Register("UnlockPoint", [tuning, context](GameObject& root) {
        Scene& scene = root.GetScene();
        auto& point = root.AddComponent<UnlockPoint>();
        point.itemDeliveryDelay = FloatReference(tuning.itemDeliveryDelay);
        point.fillInterval = tuning.fillInterval;
        point.fillAmount = tuning.fillAmount;
        point.targetScale = tuning.targetScale;
        point.animationDuration = tuning.animationDuration;
        point.dataManager = context.dataManager;
        point.publishing = context.publishing;
        point.onUnlock = context.onUnlock;
        point.ownerTriggerEvent = context.ownerTriggerEvent;

        auto& trigger = root.AddComponent<Collider>();
        trigger.shape = Collider::Shape::Box;
        // It sits on the root, outside the backgrounds' scaling, so the paying area stays 2.4 m
        // wide while the pad grows.
        trigger.size = {TriggerSide, TriggerSide};
        trigger.isTrigger = true;
        trigger.meets = ShapeKind::Owner;  // only the player pays

        // The border is 0.15 m wider and 0.02 m lower than the pad, so at scale 1 it shows as a
        // 0.075 m rim on each side and does not cover the pad's top.
        GameObject& border = Background(scene, root, "Border", PadSide + 0.15f, 0.03f, {0.36f, 0.24f, 0.12f});
        GameObject& pad = Background(scene, root, "Background", PadSide, 0.05f, {0.93f, 0.86f, 0.66f});
        point.backgroundImages = {&border, &pad};

        BuildCoinPile(scene, root, point, tuning.stack);
        BuildCanvas(scene, root, point);

        GameObject& cameraObject = scene.CreateObject("FocusCamera", &root);
        auto& camera = cameraObject.AddComponent<VirtualCamera>();
        camera.priority = FocusPriority;
        point.focusCamera = &camera;

        ListenToBattles(point, context.battleStartedEvent, context.battleEndEvent);
    });
}

}  // namespace dw
