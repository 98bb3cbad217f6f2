/*
 * Equips a body for battle and supplies the templates a fight draws on: weapon looks, hit effect,
 * health bar and target pointer. AddFighter adds the fighting components to an existing body and
 * joins them through shared variables. A change of health reaches recovery and death handling, and
 * the death event then reaches the attack. A health bar is built separately from its template and
 * tied to a finished fighter by one of the link functions, which look up the components AddFighter
 * has added.
 */
#include "game/content/FighterTemplates.h"

#include "game/content/TemplateParts.h"

#include "game/content/BattleListeners.h"
#include "game/content/EffectTemplates.h"

#include "game/battle/AttackController.h"
#include "game/battle/CrewMeshController.h"
#include "game/battle/DeathController.h"
#include "game/battle/EnemyCrewController.h"
#include "game/battle/HealthBarController.h"
#include "game/battle/HealthController.h"
#include "game/battle/TargetPointer.h"
#include "game/content/FighterTuning.h"
#include "game/content/Look.h"
#include "game/player/MovementController.h"
#include "game/player/PositionConstraintWithLerp.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISlider.h"

#include <glm/gtc/constants.hpp>

#include <string>

namespace dw {

namespace {

// Shields and helmets come from small factories, so the two sides share one shape and differ in
// material name and colour. The sword has a single look.
void RegisterWeaponLooks(TemplateRegistry& registry) {
    registry.Register("Sword", [](GameObject& root) {
        // Held upright in the hand: a blade over a small guard.
        AddLook(root, MeshShape::Box, {0.08f, 0.8f, 0.03f}, "SwordBlade", {0.82f, 0.84f, 0.88f}, {0.0f, 0.45f, 0.0f});
        // The blade is 0.8 m long and centred at 0.45, so it starts at 0.05, the middle of the
        // guard. The root's origin lies just below, where the hand holds it.
        GameObject& guard = AddPart(root, "Guard", {0.0f, 0.05f, 0.0f});
        AddLook(guard, MeshShape::Box, {0.26f, 0.05f, 0.06f}, "SwordGuard", {0.45f, 0.3f, 0.12f});
    });
    // The returned builder keeps only the pointer to the material name, so pass string literals,
    // which live as long as the program.
    const auto shield = [](const char* material, glm::vec3 color) {
        return [material, color](GameObject& root) {
            // A round board carried flat against the arm.
            GameObject& board = AddPart(root, "Board", {0.0f, 0.0f, 0.0f});
            // A cylinder's flat faces point up and down; a quarter turn about z makes them face
            // sideways. The turn is on a child, which leaves the root's own rotation free.
            board.SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f)));
            AddLook(board, MeshShape::Cylinder, {0.6f, 0.06f, 0.6f}, material, color);
        };
    };
    const auto helmet = [](const char* material, glm::vec3 color) {
        return [material, color](GameObject& root) {
            // Wider than the crew's 0.34 m head. On a HelmetParent at 1.5 m its top comes to 1.5 +
            // 0.08 + 0.15 = 1.73 m, just over the head's 1.72 m.
            AddLook(root, MeshShape::Sphere, {0.42f, 0.3f, 0.42f}, material, color, {0.0f, 0.08f, 0.0f});
        };
    };
    registry.Register("Shield", shield("Shield", {0.55f, 0.36f, 0.18f}));
    registry.Register("Helmet", helmet("Helmet", {0.7f, 0.72f, 0.76f}));
    // The enemy's kit in dark pirate colours, so the two sides read apart in a brawl.
    registry.Register("EnemyShield", shield("EnemyShield", {0.25f, 0.12f, 0.12f}));
    registry.Register("EnemyHelmet", helmet("EnemyHelmet", {0.2f, 0.2f, 0.22f}));
}

// One warm white for every fighter's hit flash, unlit so it reads in the shade too.
const std::shared_ptr<Material>& HitMaterial() {
    // Made on the first call and shared from then on, so a change to this material at run time
    // shows on every fighter.
    static const auto material = [] {
        auto m = std::make_shared<Material>("HitFlash", glm::vec4(1.0f, 0.93f, 0.86f, 1.0f));
        m->unlit = true;
        return m;
    }();
    return material;
}

void RegisterTargetPointer(TemplateRegistry& registry) {
    registry.Register(TargetPointerTemplate, [](GameObject& root) {
        // A red disc on the deck under the struck fighter, a hand above the planks so it never flickers.
        GameObject& ring = AddPart(root, "Pointer", {0.0f, 0.03f, 0.0f});
        MeshRenderer& disc = AddLook(ring, MeshShape::Cylinder, {1.3f, 0.02f, 1.3f}, "TargetPointer", {0.95f, 0.2f, 0.15f});
        // AddLook takes a colour without alpha, so the opacity is set on the material afterwards.
        disc.sharedMaterial->color.w = 0.55f;  // see-through: the deck shows under it
        disc.sharedMaterial->unlit = true;
        // Only the child is switched off. The component sits on the root, which stays active, and
        // can show the ring when it is needed.
        ring.SetActive(false);
        root.AddComponent<TargetPointer>().pointer = &ring;
    });
}

// The whole object goes after the tuned duration, sparks included. They need 0.05 + 0.35 = 0.4 s
// to burn out, so a shorter duration cuts them off.
void RegisterHitEffect(TemplateRegistry& registry, float duration) {
    registry.Register(HitEffectTemplate, [duration](GameObject& root) {
        AddLook(root, MeshShape::Sphere, {0.35f, 0.35f, 0.35f}, "HitEffect", {1.0f, 0.85f, 0.3f}, {0.0f, 1.0f, 0.0f});
        AddHitSparks(root, {0.0f, 1.0f, 0.0f});
        root.GetScene().Destroy(&root, duration);
    });
}

constexpr glm::vec4 CrewBarColor{0.36f, 0.86f, 0.32f, 1.0f};
constexpr glm::vec4 EnemyBarColor{0.92f, 0.22f, 0.16f, 1.0f};
constexpr glm::vec4 PlayerBarColor{1.0f, 0.78f, 0.18f, 1.0f};

// Both sliders get the same size and no offset, so they lie exactly on top of each other.
UISlider& AddSlider(GameObject& canvas, const char* name, glm::vec4 fill) {
    GameObject& object = canvas.GetScene().CreateObject(name, &canvas);
    object.AddComponent<RectTransform>().size = {80.0f, 10.0f};
    auto& slider = object.AddComponent<UISlider>();
    slider.fillColor = fill;
    return slider;
}

void RegisterHealthBar(TemplateRegistry& registry, const FighterContext& context) {
    registry.Register(HealthBarTemplate, [context](GameObject& root) {
        root.AddComponent<Canvas>().space = Canvas::Space::World;
        auto& group = root.AddComponent<CanvasGroup>();
        group.alpha = 0.0f;  // a bar made during a battle fades in from nothing
        group.interactable = false;
        group.blocksRaycasts = false;
        auto& follow = root.AddComponent<PositionConstraintWithLerp>();
        follow.offset = context.healthBarOffset;
        follow.smoothFactor = context.healthBarSmoothFactor;

        // The back slider is drawn first: it shows, in pale red, the health just lost.
        UISlider& back = AddSlider(root, "BackSlider", {0.95f, 0.85f, 0.75f, 1.0f});
        // The colour is only a start value; the link functions repaint this slider once the
        // fighter is known.
        UISlider& front = AddSlider(root, "FrontSlider", EnemyBarColor);
        // The empty part of the front slider has to be see-through, or it would cover the back
        // one. With the front at 60 and the back still at 80, the strip between them shows pale.
        front.backgroundColor = {0.0f, 0.0f, 0.0f, 0.0f};

        auto& bar = root.AddComponent<HealthBarController>();
        bar.frontSlider = &front;
        bar.backSlider = &back;
        bar.canvasGroup = &group;
        // Passed in besides the events because a bar built in the middle of a battle has already
        // missed the start event.
        bar.isBattleMode = context.isBattleMode;
        ListenToBattles(bar, context.battleStartedEvent, context.battleEndEvent);
    });
}

}  // namespace

// Also registers the death puff, which crew members name as their particle template. The unlock
// burst has its own function and is not included.
void RegisterFighterTemplates(TemplateRegistry& registry, const FighterTuning& tuning, const FighterContext& context) {
    RegisterWeaponLooks(registry);
    RegisterHitEffect(registry, tuning.hitEffectDuration);
    RegisterHealthBar(registry, context);
    RegisterTargetPointer(registry);
    RegisterEffectTemplates(registry);
}

// Needs the Animator and the MovementController on the body beforehand, because both are looked up
// once and stored. A caller that already has a health variable can pass it to share it; its value
// is kept as it is and not set to the base health.
Fighter AddFighter(GameObject& body, const FighterTuning& tuning, FighterSide side, std::shared_ptr<IntVariable> health) {
    const FighterStats& stats = side == FighterSide::Crew ? tuning.crew : tuning.enemy;
    const std::string prefix = body.name;

    // Base and current values are separate variables that start out equal: with a base health of
    // 100, health and pool begin at 100 too. The base is thus still known after the others change.
    // The body's name at this moment becomes the prefix of the variable names.
    auto baseDamage = MakeVariable<int>(prefix + "BaseDamage", stats.baseDamage);
    auto baseHealth = MakeVariable<int>(prefix + "BaseHealth", stats.baseHealth);
    auto damage = MakeVariable<int>(prefix + "Damage", stats.baseDamage);
    if (!health) health = MakeVariable<int>(prefix + "Health", stats.baseHealth);
    auto healthPool = MakeVariable<int>(prefix + "HealthPool", stats.baseHealth);
    Animator* animator = body.GetComponentInChildren<Animator>();

    // Where the weapon's parts are made: right hand, left arm, head of a 1.6 m body.
    GameObject& swordParent = AddPart(body, "SwordParent", {0.4f, 0.8f, 0.15f});
    GameObject& shieldParent = AddPart(body, "ShieldParent", {-0.38f, 0.9f, 0.1f});
    GameObject& helmetParent = AddPart(body, "HelmetParent", {0.0f, 1.5f, 0.0f});

    auto& weapon = body.AddComponent<WeaponController>();
    weapon.baseDamage = IntReference(baseDamage);
    weapon.baseHealth = IntReference(baseHealth);
    weapon.damage = IntReference(damage);
    weapon.health = IntReference(health);
    weapon.healthPool = IntReference(healthPool);
    weapon.swordParent = &swordParent;
    weapon.shieldParent = &shieldParent;
    weapon.helmetParent = &helmetParent;

    auto& healthController = body.AddComponent<HealthController>();
    // Wraps the same variables the weapon got, so the controllers work on one health and one pool
    // instead of copies. The recover delay is a plain number from the stats.
    healthController.health = IntReference(health);
    healthController.healthPool = IntReference(healthPool);
    healthController.recoverDelay = IntReference(stats.recoverDelay);

    auto& death = body.AddComponent<DeathController>();
    death.animator = animator;

    auto& attack = body.AddComponent<AttackController>();
    attack.targetTag = stats.targetTag;
    attack.attackDetectionRange = FloatReference(stats.attackDetectionRange);
    attack.animationController = animator;
    // Searched on the body itself, not below it, unlike the animator.
    attack.movementController = body.GetComponent<MovementController>();
    attack.damage = IntReference(damage);
    attack.health = IntReference(health);
    attack.hitParticleTemplate = HitEffectTemplate;
    attack.attackDelay = MakeVariable<float>(prefix + "AttackDelay", stats.attackDelay);
    attack.attackRecoverDelay = MakeVariable<float>(prefix + "AttackRecoverDelay", stats.attackRecoverDelay);

    auto& hitFlash = body.AddComponent<CrewMeshController>();
    hitFlash.health = IntReference(health);
    hitFlash.hitMaterial = HitMaterial();

    // Recovery first, then death: both hear every new health value.
    healthController.Listen(health->changed, [&healthController](int value) { healthController.OnHealthChange(value); });
    death.Listen(health->changed, [&death](int value) { death.OnHealthChange(value); });
    // Hangs on the death event and not on health, so the attack is told once DeathController has
    // raised the death.
    attack.Listen(death.OnDeath, [&attack](GameObject*) { attack.OnDeath(); });

    // The values are listed in the order of Fighter's members; keep both in step. The components
    // belong to the body, so the result is good only while the body exists.
    return Fighter{weapon, attack, healthController, death, baseDamage, baseHealth, damage, health, healthPool, hitFlash};
}

namespace {

// The common part of both link functions. All lookups are checked before the bar is touched, so a
// failed link logs an error, returns null and leaves the bar unchanged. Use death only when the
// result is not null.
HealthBarController* LinkBar(GameObject& fighter, GameObject& bar, DeathController*& death) {
    auto* health = fighter.GetComponentInChildren<HealthController>();
    death = health ? health->gameObject().GetComponent<DeathController>() : nullptr;
    auto* controller = bar.GetComponent<HealthBarController>();
    auto* follow = bar.GetComponent<PositionConstraintWithLerp>();
    if (!health || !death || !controller || !follow) {
        Log::Error("LinkHealthBar: \"{}\" needs a HealthController with a DeathController beside it, and \"{}\" must be "
                   "built from the \"{}\" template",
                   fighter.name, bar.name, HealthBarTemplate);
        return nullptr;
    }
    controller->health = health->health;
    controller->healthPool = health->healthPool;
    // Optional: a fighter without a weapon still gets its bar, only without a base health.
    if (auto* weapon = fighter.GetComponentInChildren<WeaponController>()) controller->baseHealth = weapon->baseHealth;
    // Follows the object that carries the health, which may be a child of the fighter passed in.
    follow->target = &health->gameObject();
    controller->SetFighter(fighter);
    return controller;
}

void Paint(HealthBarController& bar, glm::vec4 color) {
    if (UISlider* front = bar.frontSlider.Get()) front->fillColor = color;
}

}  // namespace

// The side is read from the fighter: an EnemyCrewController on it or below gives the enemy colour,
// anything else the crew colour. That controller must therefore be in place before the bar is
// linked.
void LinkHealthBar(GameObject& fighter, GameObject& bar) {
    DeathController* death = nullptr;
    HealthBarController* controller = LinkBar(fighter, bar, death);
    if (!controller) return;
    controller->Listen(death->OnDeath, [controller](GameObject* dead) { controller->OnDeath(dead); });
    // The two sides read apart in a brawl: the player's crew in green, the enemy in red.
    Paint(*controller, fighter.GetComponentInChildren<EnemyCrewController>() ? EnemyBarColor : CrewBarColor);
}

// Differs from LinkHealthBar in its fixed colour and in not subscribing the bar to the death
// event. LinkBar still requires a DeathController on the player.
void LinkPlayerHealthBar(GameObject& player, GameObject& bar) {
    DeathController* death = nullptr;
    if (HealthBarController* controller = LinkBar(player, bar, death)) Paint(*controller, PlayerBarColor);
}

}  // namespace dw
