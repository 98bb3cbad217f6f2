#pragma once

#include "platform/core/Ref.h"

#include <glm/vec3.hpp>

#include <string>

namespace dw {

class FloatingJoystick;
class GameObject;
class OwnerController;
class PublishingService;
class Scene;

// The autoplay demo's brain. It plays the raft game through the joystick only, as a person's
// hand would: it looks at the deck (gold on the floor, what clients want, what the bag holds,
// which points it can pay) and steers the player towards the next useful place. It never
// moves the player or calls a station itself.
class AutoPlayer {
public:
    static constexpr double ThinkInterval = 0.25;  // s of game time between two choices of goal
    static constexpr float ArriveRadius = 0.35f;   // m from a goal at which the stick is let go
    static constexpr float SlowRadius = 1.0f;      // m within which the stick eases off

    AutoPlayer(Scene& scene, const PublishingService* publishing);

    // Chooses (now and then) and steers (every frame) by setting the joystick's direction.
    void Steer();

    // What the brain is after, for the progress line.
    const std::string& Goal() const { return _goal; }

private:
    struct Target {
        std::string name;
        Ref<GameObject> place;      // the station or pile to stand in
        glm::vec3 point{0.0f};      // world point to walk to
    };

    void Think(OwnerController& player);
    bool PickTarget(OwnerController& player, Target& out);

    Scene& _scene;
    const PublishingService* _publishing;
    Ref<FloatingJoystick> _joystick;
    Target _target;
    std::string _goal = "looking around";
    double _nextThink = 0;  // s, game time
};

}  // namespace dw
