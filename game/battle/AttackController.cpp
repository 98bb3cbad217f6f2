/*
 * Runs a fighter's strikes as one endless sequence: search, wind up, hit, recover, search again.
 * The sequence is suspended at each wait while the rest of the game goes on, so what it found
 * before a wait is held in Refs and checked again afterwards. Focus and _attackMode are set when a
 * strike begins and undone by EndStrike, or by StopProgress when the loop is cut short. Health,
 * damage and range are read at the moment of use, so a change made during a strike counts.
 */
#include "game/battle/AttackController.h"

#include "game/battle/HealthController.h"
#include "game/player/MovementController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace dw {

namespace {

// The opponent's health sits on the struck object or below it; a battle collider on a child of
// the fighter finds it on a parent.
HealthController* HealthOf(GameObject& struck) {
    // Looks downwards from the struck object first, and climbs the parents only if nothing is
    // found there. Null when neither way has one.
    if (auto* found = struck.GetComponentInChildren<HealthController>()) return found;
    for (GameObject* up = struck.Parent(); up; up = up->Parent()) {
        if (auto* found = up->GetComponent<HealthController>()) return found;
    }
    return nullptr;
}

// The body a collider belongs to: its own object's, else the nearest parent's.
Rigidbody* BodyOf(GameObject& struck) {
    for (GameObject* at = &struck; at; at = at->Parent()) {
        if (auto* body = at->GetComponent<Rigidbody>()) return body;
    }
    return nullptr;
}

}  // namespace

Sequence AttackController::AttackProgress() {
    for (;;) {
        // Waiting comes first so that each `continue` below passes through it. Without that, a
        // pass that finds nothing would loop without ever yielding.
        co_await Wait(SearchInterval);
        // A fallen fighter keeps its loop and fights again once its health is back.
        if (health.Value() < 1) continue;

        const PhysicsWorld* physics = PhysicsWorld::Of(scene());
        if (!physics) {
            Log::Error("AttackController on \"{}\": the scene has no physics world to search", gameObject().name);
            continue;
        }
        const float range = attackDetectionRange.Value();
        const glm::vec3 here = gameObject().Position();
        std::vector<Collider*> found;
        for (Collider* collider : physics->OverlapSphere(here, range)) {
            if (collider->gameObject().tag == targetTag) found.push_back(collider);
        }
        // Distances go to the colliders' object positions, not their surfaces. Colliders equally
        // far away keep the order the physics search gave them.
        std::stable_sort(found.begin(), found.end(), [&here](const Collider* a, const Collider* b) {
            return glm::distance(here, a->gameObject().Position()) < glm::distance(here, b->gameObject().Position());
        });
        if (found.empty()) {
            _target = nullptr;
            continue;
        }

        // Held as a Ref because the object may be destroyed during the wind-up.
        Ref<Collider> opponent = found.front();
        HealthController* nearest = HealthOf(opponent->gameObject());
        if (!nearest) {
            Log::Error("AttackController on \"{}\": \"{}\" carries the tag \"{}\" but has no HealthController",
                       gameObject().name, opponent->gameObject().name, targetTag);
            continue;
        }
        // Only the nearest is tried: a fallen one in front shields the others until next search.
        if (nearest->Health() <= 0) continue;
        Ref<HealthController> opponentHealth = nearest;

        if (Animator* animator = animationController.Get()) animator->SetTrigger("hit");
        _target = &opponentHealth->gameObject();
        if (MovementController* movement = movementController.Get()) movement->SetFocusTarget(_target.Get());
        _attackMode = true;

        co_await Wait(DelayOf(attackDelay));

        // The fighter itself may have fallen during the wind-up. Its strike then does no damage,
        // and focus and attack mode are released without a recovery.
        if (health.Value() <= 0) {
            EndStrike();
            continue;
        }
        // Re-read at impact: another attacker may have finished the opponent during the wind-up.
        HealthController* struck = opponentHealth.Get();
        Collider* struckCollider = opponent.Get();
        // The reach is wider than the search so that a small step back does not dodge the blow.
        // With the default range of 2 m the limit is 4 m: an opponent now 3.5 m away is hit, one
        // at 4.5 m is missed.
        const bool lands = struck && struckCollider && struck->Health() > 0 &&
                           glm::distance(gameObject().Position(), struck->gameObject().Position()) <=
                               attackDetectionRange.Value() + ReachAllowance;
        if (lands) {
            // The plain difference is passed on and can be negative: 3 health less 5 damage gives
            // -2.
            struck->SetHealth(struck->Health() - damage.Value());
            GameObject& struckObject = struckCollider->gameObject();
            if (hitEvent) hitEvent->Raise(&struckObject);
            if (!hitParticleTemplate.empty()) {
                if (GameObject* effect = scene().Instantiate(hitParticleTemplate, &struckObject)) effect->SetActive(true);
            }
            if (Rigidbody* body = BodyOf(struckObject)) {
                const glm::vec3 away = struckObject.Position() - gameObject().Position();
                const float length = glm::length(away);
                // Scales the direction to the length of Knockback: an offset of (3, 0, 4) has
                // length 5 and gives (6, 0, 8). Two objects on the same spot have no direction,
                // and dividing by that zero length would give NaN, so the push is zero.
                body->AddImpulse(length > 0.00001f ? away / length * Knockback : glm::vec3(0.0f));
            }
        }

        // A miss costs the same recovery as a hit.
        co_await Wait(DelayOf(attackRecoverDelay));
        EndStrike();
    }
}

// Leaves _target set, so Target() still names the last opponent after the strike.
void AttackController::EndStrike() {
    if (MovementController* movement = movementController.Get()) movement->SetFocusTarget(nullptr);
    _attackMode = false;
}

void AttackController::StartAttackProgress() {
    // Two loops at once would double the strikes. The handle knows only a loop started here, not
    // one an owner runs through AttackProgress itself.
    if (IsSequenceRunning(_attackProgress)) return;
    _attackProgress = StartSequence(AttackProgress());
}

void AttackController::StopProgress() {
    // The sequence is dropped wherever it is waiting and never reaches its own EndStrike, so the
    // attack mode and focus are released here.
    _attackMode = false;
    if (MovementController* movement = movementController.Get()) movement->SetFocusTarget(nullptr);
    StopAllSequences();
    _attackProgress = {};
}

// Once this has run, regained health alone does not resume the fight; StartAttackProgress has to
// be called again.
void AttackController::OnDeath() { StopProgress(); }

void AttackController::OnValidate(std::vector<std::string>& errors) const {
    const std::string where = "AttackController on \"" + gameObject().name + "\": ";
    if (targetTag.empty()) errors.push_back(where + "targetTag is empty; it would attack nothing");
    // DelayOf reads a missing delay as 0 s, so the loop would still run, but without that pause.
    if (!attackDelay) errors.push_back(where + "attackDelay is not set");
    if (!attackRecoverDelay) errors.push_back(where + "attackRecoverDelay is not set");
    if (!damage.IsLinked()) errors.push_back(where + "damage is not linked to the fighter's damage variable");
    if (!health.IsLinked()) errors.push_back(where + "health is not linked to the fighter's health variable");
}

}  // namespace dw
