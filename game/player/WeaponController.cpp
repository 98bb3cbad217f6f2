/*
 * Turns a weapon type into visible parts and fighter stats. Init and the landing of a box sent by
 * EquipWeapon both end in InstantiateWeapon, which destroys the old parts, rewrites the stats and
 * makes the new parts from data->type. EquipWeapon needs the record that Init stores. The landing
 * callback and OnDestroy share _boxesInFlight, so a box is cleared away whether or not its flight
 * ends.
 */
#include "game/player/WeaponController.h"

#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace dw {

namespace {

// Writes through to the shared variable; an unlinked reference only changes its own constant.
void Write(IntReference& reference, int value) {
    if (const auto& variable = reference.Linked()) {
        variable->SetValue(value);
    } else {
        reference = IntReference(value);
    }
}

}  // namespace

void WeaponController::Init(std::shared_ptr<WeaponData> weapon, std::string swordTemplate, std::string shieldTemplate,
                            std::string helmetTemplate) {
    if (!weapon) {
        Log::Error("WeaponController on \"{}\": Init was given no weapon record; starting unarmed", gameObject().name);
        weapon = std::make_shared<WeaponData>();
    }
    data = std::move(weapon);
    _swordTemplate = std::move(swordTemplate);
    _shieldTemplate = std::move(shieldTemplate);
    _helmetTemplate = std::move(helmetTemplate);
    // Comes last because it reads the record and the three paths stored above.
    InstantiateWeapon();
}

void WeaponController::EquipWeapon(StackItem* weapon, WeaponType type) {
    // Refused before anything changes: the box is neither listed nor moved.
    if (!data) {
        Log::Error("WeaponController on \"{}\": EquipWeapon before Init; call Init with the fighter's record first",
                   gameObject().name);
        return;
    }
    // The save holds the new weapon before it is seen, so a save mid-flight keeps it.
    data->type = type;

    // With no box the tween still runs, so the weapon appears after the same EquipDuration.
    Ref<GameObject> box = weapon ? &weapon->gameObject() : nullptr;
    Ref<GameObject> fighter = &gameObject();
    if (box) _boxesInFlight.push_back(box);
    Ref<WeaponController> self = this;
    // Each step closes the fraction v of what is left, so the box lands on the fighter at v = 1
    // wherever the fighter has walked meanwhile.
    scene()
        .Tweens()
        .Value(0.0f, 1.0f, EquipDuration,
               [box, fighter](float v) {
                   GameObject* b = box.Get();
                   GameObject* f = fighter.Get();
                   if (!b || !f) return;
                   const float k = std::clamp(v, 0.0f, 1.0f);
                   // For a standing fighter 10 m away, a step at v = 0.5 covers 5 m, and a next
                   // one at v = 0.8 covers 4 of the 5 left.
                   b->SetPosition(b->Position() + (f->Position() - b->Position()) * k);
                   b->SetRotation(glm::slerp(b->Rotation(), f->Rotation(), k));
               })
        .SetEase(Ease::Linear)
        .SetLink(gameObject())
        .OnComplete([self, box] {
            WeaponController* weapons = self.Get();
            if (!weapons) return;
            std::erase(weapons->_boxesInFlight, box);
            if (GameObject* b = box.Get()) weapons->scene().Destroy(b);
            // The type is read at landing, not at launch. If a second equip starts 0.4 s after the
            // first, the first landing already shows the second type, and the landing 0.4 s later
            // rebuilds it.
            weapons->InstantiateWeapon();
        });
}

void WeaponController::InstantiateWeapon() {
    Scene& world = scene();
    // Clears all three parts whatever the new type, so a change to a lesser weapon leaves no old
    // shield or helmet behind.
    for (Ref<GameObject>* part : {&_swordObject, &_shieldObject, &_helmetObject}) {
        if (GameObject* object = part->Get()) world.Destroy(object);
        part->Reset();
    }

    const WeaponType type = data ? data->type : WeaponType::None;
    const int base = baseHealth.Value();
    // Bonuses are added to the base values, so rebuilding never piles them up. With the default
    // bases of 10 and 100, SwordShield gives damage 20 and health 120, and SwordShieldHelmet gives
    // 20 and 150. Cases that write health also refill it to the full pool.
    switch (type) {
        case WeaponType::None:
            Write(damage, baseDamage.Value());
            Write(healthPool, base);
            Write(health, base);
            break;
        case WeaponType::Sword:
            // A sword adds no protection: a wounded fighter stays wounded.
            Write(damage, baseDamage.Value() + WeaponDamageBonus);
            break;
        case WeaponType::SwordShield:
            Write(damage, baseDamage.Value() + WeaponDamageBonus);
            Write(healthPool, base + ShieldHealthBonus);
            Write(health, base + ShieldHealthBonus);
            break;
        case WeaponType::SwordShieldHelmet:
            Write(damage, baseDamage.Value() + WeaponDamageBonus);
            Write(healthPool, base + HelmetHealthBonus);
            Write(health, base + HelmetHealthBonus);
            break;
        // Leaves before the part tests below, since a value above SwordShieldHelmet would pass all
        // three and show full gear.
        default:
            Log::Error("WeaponController on \"{}\": unknown weapon type {}; the fighter fights unarmed",
                       gameObject().name, static_cast<int>(type));
            Write(damage, baseDamage.Value());
            return;
    }

    // These tests rely on the order of WeaponType: each armed type also shows the parts of the
    // armed types before it.
    if (type >= WeaponType::Sword) _swordObject = MakePart(_swordTemplate, swordParent, "sword");
    if (type >= WeaponType::SwordShield) _shieldObject = MakePart(_shieldTemplate, shieldParent, "shield");
    if (type >= WeaponType::SwordShieldHelmet) _helmetObject = MakePart(_helmetTemplate, helmetParent, "helmet");
}

GameObject* WeaponController::MakePart(const std::string& path, const Ref<GameObject>& parent, const char* role) {
    GameObject* holder = parent.Get();
    // A missing parent costs only the look of this part; the stats are already written.
    if (!holder) {
        Log::Error("WeaponController on \"{}\" has no {} parent; set it on the fighter template", gameObject().name,
                   role);
        return nullptr;
    }
    return scene().Instantiate(path, holder);
}

void WeaponController::OnDestroy() {
    // A box still flying onto a fighter that is gone would hang in the air.
    for (const Ref<GameObject>& box : _boxesInFlight) {
        // The landing callback returns early once its controller is gone, so the box must be
        // destroyed here.
        if (GameObject* b = box.Get(); b && !b->IsPendingDestroy()) scene().Destroy(b);
    }
    _boxesInFlight.clear();
}

// Gathers every problem in one pass; the three parents share a single message.
void WeaponController::OnValidate(std::vector<std::string>& errors) const {
    const std::string where = "WeaponController on \"" + gameObject().name + "\": ";
    if (!damage.IsLinked()) errors.push_back(where + "damage is not linked to the fighter's damage variable");
    if (!health.IsLinked()) errors.push_back(where + "health is not linked to the fighter's health variable");
    if (!healthPool.IsLinked()) errors.push_back(where + "healthPool is not linked to the fighter's pool variable");
    if (!swordParent || !shieldParent || !helmetParent) errors.push_back(where + "a sword, shield or helmet parent is missing");
}

}  // namespace dw
