/*
 * Plays the demo by writing a walking direction into the scene's input. It heads for one building
 * slot, waits there, then takes the next and wraps round at the end. The slot index and two times
 * carry over between calls.
 */
#include "app/AutoPilot.h"

#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <glm/geometric.hpp>

#include <functional>

namespace dw::app {
namespace {

// Depth-first search; an inactive object hides its whole subtree.
GameObject* FindNamed(const Scene& scene, const std::string& name) {
    std::function<GameObject*(GameObject&)> search = [&](GameObject& object) -> GameObject* {
        if (!object.ActiveSelf()) return nullptr;
        if (object.name == name) return &object;
        for (const auto& child : object.Children()) {
            if (GameObject* found = search(*child)) return found;
        }
        return nullptr;
    };
    for (const auto& root : scene.Roots()) {
        if (GameObject* found = search(*root)) return found;
    }
    return nullptr;
}

}  // namespace

void AutoPilot::Steer(Scene& scene) {
    InputState& input = scene.Input();
    // moveKeys must hold fresh input here: a direction left over from the last call would pass for
    // a person's.
    if (input.pointerHeld || glm::length(input.moveKeys) > 0.0f) return;  // a person is playing
    GameManager* director = GameManager::Instance;
    GameObject* player = FindNamed(scene, "Player");
    if (!director || director->slots.empty() || !player) return;

    const double now = scene.GetTime().time;
    GameObject* slot = director->slots[_slot % director->slots.size()].Get();
    const bool tooLong = now - _leftAt > GiveUpSeconds && _arrivedAt < 0;
    if (!slot || tooLong || (_arrivedAt >= 0 && now - _arrivedAt > StaySeconds)) {
        _slot = (_slot + 1) % director->slots.size();
        _arrivedAt = -1;
        _leftAt = now;
        return;
    }
    glm::vec3 to = slot->Position() - player->Position();
    to.y = 0;
    // Past the arrival check this is at least 0.8, so it can be divided by: 3 m and 4 m away give
    // (0.6, 0.8).
    const float distance = glm::length(to);
    if (distance < ArriveDistance) {
        // Set once, so later calls in range do not restart the stay.
        if (_arrivedAt < 0) _arrivedAt = now;
        input.moveKeys = glm::vec2(0.0f);
        return;
    }
    // Joystick up is world +z.
    input.moveKeys = glm::vec2(to.x, to.z) / distance;
}

}  // namespace dw::app
