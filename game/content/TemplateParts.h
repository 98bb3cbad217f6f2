#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace dw {

class Collider;
class Component;
class GameObject;
class RectTransform;
class StackController;
class UIImage;
class UIText;

// Small building blocks the templates share.

// A new child of `owner` at a local position.
GameObject& AddPart(GameObject& owner, const std::string& name, glm::vec3 position);
// A box trigger (x and z extent) on the object, centred at `center` in its space.
Collider& AddTrigger(GameObject& object, glm::vec2 size, glm::vec3 center = glm::vec3(0.0f));
// A UI element's size and offset inside its canvas, in canvas pixels.
RectTransform& Place(GameObject& object, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));

// Coins landing on a pad's stack sink into it for as long as `listener` lives: a price of
// hundreds would otherwise pile up a tower.
void SinkLandedCoins(Component& listener, StackController& coins);

// The price over a pad that takes coins, in the pad's own sizes (canvas pixels).
struct PriceRingLook {
    float ring = 0.0f;  // the dark ring's diameter
    float fill = 0.0f;  // the paid share's diameter inside it
    glm::vec4 fillColor{1.0f};
    glm::vec2 coinSize{0.0f}, coinOffset{0.0f};
    glm::vec2 priceSize{0.0f}, priceOffset{0.0f};
    float priceFont = 0.0f;
    const char* caption = nullptr;  // a word under the ring, when set
    glm::vec2 captionSize{0.0f}, captionOffset{0.0f};
    float captionFont = 0.0f;
};
struct PriceRing {
    UIImage* fill = nullptr;  // filled radially as coins are paid
    UIText* price = nullptr;  // what is still to pay
};
// A world canvas above the pad: the ring, the paid share, the caption, a coin and the price.
PriceRing AddPriceRing(GameObject& pad, const PriceRingLook& look);

}  // namespace dw
