#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace dw {

class Collider;
class GameObject;
class RectTransform;

// Small building blocks the templates share.

// A new child of `owner` at a local position.
GameObject& AddPart(GameObject& owner, const std::string& name, glm::vec3 position);
// A box trigger (x and z extent) on the object, centred at `center` in its space.
Collider& AddTrigger(GameObject& object, glm::vec2 size, glm::vec3 center = glm::vec3(0.0f));
// A UI element's size and offset inside its canvas, in canvas pixels.
RectTransform& Place(GameObject& object, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f));

}  // namespace dw
