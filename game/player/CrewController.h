#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

namespace dw {

class IInput;
class StackController;
class StackItem;
class WeaponController;

// The part every crew member shares, the player included: its record, its bag, its weapon and
// whether it is dead.
class CrewController : public Component {
public:
    std::shared_ptr<CrewData> data;
    bool IsDeath = false;
    bool IsOwner = false;                  // this member is the player character
    Ref<StackController> bagStack;         // what the member carries
    Ref<WeaponController> weaponController;

    // The IInput component on the same object (set by Init).
    IInput* Input() const;

    void Init(std::shared_ptr<CrewData> record, bool isOwner);
    // The last carried item of that type, or none.
    StackItem* TakeItem(const std::string& type);

private:
    Ref<Component> _input;  // the component behind Input()
};

}  // namespace dw
