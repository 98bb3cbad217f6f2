/*
 * Assembles the small scene pieces that templates share: child objects, box triggers, sized UI
 * elements and the price display over a pad. The price display is built from the child and
 * placement helpers, and it hands back pointers to the two widgets that change during play, so the
 * caller can update them later. Coins that land on a pad are removed by a callback tied to the
 * listening component.
 */
#include "game/content/TemplateParts.h"

#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/WeaponGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace dw {

GameObject& AddPart(GameObject& owner, const std::string& name, glm::vec3 position) {
    GameObject& object = owner.GetScene().CreateObject(name, &owner);
    object.SetLocalPosition(position);
    return object;
}

Collider& AddTrigger(GameObject& object, glm::vec2 size, glm::vec3 center) {
    auto& trigger = object.AddComponent<Collider>();
    trigger.shape = Collider::Shape::Box;
    trigger.size = size;
    trigger.center = center;
    trigger.isTrigger = true;
    return trigger;
}

RectTransform& Place(GameObject& object, glm::vec2 size, glm::vec2 offset) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.size = size;
    rect.offset = offset;
    return rect;
}

// The callback keeps `coins` by reference and the scene by pointer, so both must outlast the
// listener's subscription.
void SinkLandedCoins(Component& listener, StackController& coins) {
    Scene* scene = &coins.gameObject().GetScene();
    listener.Listen(coins.onAddItem, [scene, &coins](StackItem* coin) {
        if (!coin) return;
        // The stack lets go of the coin before the coin is destroyed, otherwise it would keep a
        // pointer to a dead item.
        coins.RemoveItem(coin);
        // Hidden first, so the coin is out of sight even if its removal from the scene comes
        // later.
        coin->gameObject().SetActive(false);
        scene->Destroy(&coin->gameObject());
    });
}

PriceRing AddPriceRing(GameObject& pad, const PriceRingLook& look) {
    Scene& scene = pad.GetScene();
    GameObject& canvasObject = AddPart(pad, "Canvas", {0.0f, 0.6f, 0.0f});
    canvasObject.AddComponent<Canvas>().space = Canvas::Space::World;
    GameObject& ring = scene.CreateObject("Ring", &canvasObject);
    Place(ring, {look.ring, look.ring});
    auto& ringImage = ring.AddComponent<UIImage>();
    ringImage.color = {0.08f, 0.12f, 0.16f, 0.55f};
    ringImage.fillMethod = UIImage::Fill::Radial;
    GameObject& fill = scene.CreateObject("Fill", &canvasObject);
    Place(fill, {look.fill, look.fill});
    auto& fillImage = fill.AddComponent<UIImage>();
    fillImage.color = look.fillColor;
    fillImage.fillMethod = UIImage::Fill::Radial;
    // Nothing is paid yet; the caller raises this through the returned pointer.
    fillImage.fillAmount = 0.0f;
    if (look.caption) {
        GameObject& caption = scene.CreateObject("UpgradeLabel", &canvasObject);
        Place(caption, look.captionSize, look.captionOffset);
        auto& captionText = caption.AddComponent<UIText>();
        captionText.text = look.caption;
        captionText.fontSize = look.captionFont;
        captionText.bold = true;
    }
    GameObject& coin = scene.CreateObject("Coin", &canvasObject);
    Place(coin, look.coinSize, look.coinOffset);
    coin.AddComponent<UIImage>().sprite = std::string(WeaponGenerator::IconPath) + "Gold";
    GameObject& price = scene.CreateObject("Price", &canvasObject);
    Place(price, look.priceSize, look.priceOffset);
    // The text stays unset here, since the amount belongs to the caller.
    auto& priceText = price.AddComponent<UIText>();
    priceText.fontSize = look.priceFont;
    priceText.bold = true;
    return {&fillImage, &priceText};
}

}  // namespace dw
