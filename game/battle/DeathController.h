#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Event.h"

namespace dw {

class Animator;

// Turns the fighter's health reaching 0 into the death pose and the death event. Only the
// player's respawn clears the pose.
class DeathController : public Component {
public:
    Ref<Animator> animator;      // takes the boolean "dead"
    Event<GameObject*> OnDeath;  // with the fighter's own object; its controller, attack and bar listen

    // Connected to the health variable's change event. Every change to 0 or below raises
    // OnDeath; strikes stop once their opponent is at 0, so that happens once per death.
    void OnHealthChange(int health);
};

}  // namespace dw
