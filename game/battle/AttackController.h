#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/observable/Reference.h"
#include "platform/observable/Variable.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class Animator;
class MovementController;

// A fighter's fight loop, run only in battles: every SearchInterval it looks for the nearest
// opponent in range, winds up, strikes for its damage, knocks the opponent back and recovers.
// One full strike takes attackDelay + attackRecoverDelay + SearchInterval from the search that
// found the opponent to the next search.
class AttackController : public Component {
public:
    static constexpr double SearchInterval = 0.5;  // s between two searches
    static constexpr float ReachAllowance = 2.0f;  // m beyond the detection range an opponent is still hit
    static constexpr float Knockback = 10.0f;      // kg·m/s, the push of a landed strike

    std::string targetTag;                     // the tag of the colliders this fighter attacks
    FloatReference attackDetectionRange{2.0f}; // m, radius of the search around the fighter
    Ref<Animator> animationController;         // takes the trigger "hit" when a strike begins
    Ref<MovementController> movementController;  // faces the opponent while a strike runs
    IntReference damage;                       // health one strike takes; set by the weapon
    IntReference health;                       // the fighter's own health
    std::shared_ptr<GameEvent<GameObject*>> hitEvent;  // with the struck object; may stay unset
    std::string hitParticleTemplate;           // resource path of the hit effect; empty for none
    std::shared_ptr<FloatVariable> attackDelay;        // s of wind-up from the strike's start to the damage
    std::shared_ptr<FloatVariable> attackRecoverDelay; // s of recovery after a strike

    // The opponent being struck or last struck (its health component's object); none once a
    // search finds nobody in range or the object is gone.
    GameObject* Target() const { return _target.Get(); }
    // From the start of a strike's wind-up to the end of its recovery.
    bool AttackMode() const { return _attackMode; }

    // The endless fight loop; its owner runs it on this component.
    Sequence AttackProgress();
    // Starts the loop here (the battle director, for the player and the bots). Does nothing while
    // a loop started here still runs.
    void StartAttackProgress();
    // Ends the loop at once: no strike in its wind-up lands.
    void StopProgress();
    // Connected to the fighter's death event.
    void OnDeath();

    void OnValidate(std::vector<std::string>& errors) const override;

private:
    void EndStrike();
    float DelayOf(const std::shared_ptr<FloatVariable>& delay) const { return delay ? delay->Value() : 0.0f; }

    Ref<GameObject> _target;
    bool _attackMode = false;
    SequenceHandle _attackProgress;
};

}  // namespace dw
