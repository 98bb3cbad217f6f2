#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/observable/Reference.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class StackItem;

// A fighter's weapon: shows the sword, shield and helmet of its weapon type and sets the
// fighter's damage, health and health pool from it. Only the type is saved (in the fighter's
// record); everything else is rebuilt from it.
class WeaponController : public Component {
public:
    static constexpr int WeaponDamageBonus = 10;     // damage added by any sword
    static constexpr int ShieldHealthBonus = 20;     // health added by a shield
    static constexpr int HelmetHealthBonus = 50;     // health added by shield and helmet together
    static constexpr float EquipDuration = 1.0f;     // s, a weapon box's flight onto the fighter

    // Link damage, health and healthPool to the fighter's own variables: the attack and health
    // components and the health bar read the same ones.
    IntReference baseDamage{10};
    IntReference damage;
    IntReference baseHealth{100};
    IntReference healthPool;
    IntReference health;
    Ref<GameObject> swordParent;   // the hand the sword is made in
    Ref<GameObject> shieldParent;
    Ref<GameObject> helmetParent;

    std::shared_ptr<WeaponData> data;  // the fighter's saved weapon

    // Templates are resource paths ("Sword", "Shield", "Helmet" for the crew; the enemies pass
    // "EnemyShield" and "EnemyHelmet").
    void Init(std::shared_ptr<WeaponData> weapon, std::string swordTemplate, std::string shieldTemplate,
              std::string helmetTemplate);
    // The record takes the new type at once; the box flies onto the fighter for EquipDuration and
    // the new weapon shows when it lands.
    void EquipWeapon(StackItem* weapon, WeaponType type);

    GameObject* SwordObject() const { return _swordObject.Get(); }
    GameObject* ShieldObject() const { return _shieldObject.Get(); }
    GameObject* HelmetObject() const { return _helmetObject.Get(); }

    void OnDestroy() override;
    void OnValidate(std::vector<std::string>& errors) const override;

private:
    void InstantiateWeapon();
    GameObject* MakePart(const std::string& path, const Ref<GameObject>& parent, const char* role);

    std::string _swordTemplate;
    std::string _shieldTemplate;
    std::string _helmetTemplate;
    Ref<GameObject> _swordObject;
    Ref<GameObject> _shieldObject;
    Ref<GameObject> _helmetObject;
    std::vector<Ref<GameObject>> _boxesInFlight;  // weapon boxes still flying onto the fighter
};

}  // namespace dw
