#pragma once

#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <glm/vec3.hpp>

#include <memory>

namespace dw {

class AttackController;
class CrewMeshController;
class DeathController;
class GameObject;
class HealthController;
class TemplateRegistry;
class WeaponController;
struct FighterTuning;

constexpr const char* HitEffectTemplate = "HitEffect";
constexpr const char* HealthBarTemplate = "HealthBar";
constexpr const char* TargetPointerTemplate = "TargetPointer";

// What the "HealthBar" template connects to in the running game; anything left empty stays
// unconnected (tests build bars on their own).
struct FighterContext {
    std::shared_ptr<BoolVariable> isBattleMode;         // the director's battle flag
    std::shared_ptr<GameEvent<>> battleStartedEvent;    // bars show at once
    std::shared_ptr<GameEvent<>> battleEndEvent;        // bars fade out a second later
    glm::vec3 healthBarOffset{0.0f, 2.2f, 0.0f};        // m above the fighter
    float healthBarSmoothFactor = 15.0f;                // 1/s, how fast the bar catches up
};

// Weapon looks "Sword", "Shield", "Helmet", "EnemyShield", "EnemyHelmet", the hit effect
// "HitEffect", the floating "HealthBar", the "TargetPointer" ring (link its TargetPointer's
// attackController to the fighter it serves) and the effects ("DeathPuff").
void RegisterFighterTemplates(TemplateRegistry& registry, const FighterTuning& tuning,
                              const FighterContext& context = {});

enum class FighterSide { Crew, Enemy };

// The fighter components of one body and the variables they share; health, pool and damage
// are private to the body.
struct Fighter {
    WeaponController& weapon;
    AttackController& attack;
    HealthController& health;
    DeathController& death;
    std::shared_ptr<IntVariable> baseDamage;
    std::shared_ptr<IntVariable> baseHealth;  // link the player's respawn health to this
    std::shared_ptr<IntVariable> damage;
    std::shared_ptr<IntVariable> healthValue;
    std::shared_ptr<IntVariable> healthPool;
    CrewMeshController& hitFlash;  // its OnBattleStart is the scene's to call
};

// Adds weapon, attack, health, death and the hit flash to a fighter's body, wired together:
// health changes reach the health and death components, the death stops the attack loop. Call it after the
// body's Animator and MovementController are added; they are picked up here. The body needs a
// Rigidbody and a collider tagged as the other side's targetTag to be struck. The caller
// connects the death event to its own death handler and sets attack.hitEvent if it wants one.
// A shared health variable (the player's, which the feedback cues watch) may be given; it is set
// to full health by the weapon's Init.
Fighter AddFighter(GameObject& body, const FighterTuning& tuning, FighterSide side = FighterSide::Crew,
                   std::shared_ptr<IntVariable> health = nullptr);

// Gives a built "HealthBar" a fighter's health and pool, makes it follow the fighter's health
// component and go when the fighter dies. Fits DataManager::RegisterHealthBarWiring.
void LinkHealthBar(GameObject& fighter, GameObject& bar);
// The same for the player, whose bar stays through a death (the player comes back) and is gold,
// so the player finds themselves in a brawl.
void LinkPlayerHealthBar(GameObject& player, GameObject& bar);

}  // namespace dw
