#include "game/player/CrewController.h"

#include "game/player/IInput.h"
#include "game/player/StackController.h"
#include "game/player/WeaponController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace dw {

IInput* CrewController::Input() const { return dynamic_cast<IInput*>(_input.Get()); }

void CrewController::Init(std::shared_ptr<CrewData> record, bool isOwner) {
    if (!record) {
        Log::Error("Crew member \"{}\": Init was given no record; starting with a fresh one", gameObject().name);
        record = std::make_shared<CrewData>();
    }
    data = std::move(record);
    data->view = this;
    IsOwner = isOwner;

    _input = nullptr;
    for (const auto& component : gameObject().Components()) {
        if (dynamic_cast<IInput*>(component.get())) {
            _input = component.get();
            break;
        }
    }

    if (StackController* bag = bagStack.Get()) {
        // The bag shares the crew record's stack, so the carried items are saved with the member.
        bag->Init(std::shared_ptr<StackData>(data, &data->bagStackData));
    } else {
        Log::Error("Crew member \"{}\" has no bagStack; it cannot carry anything", gameObject().name);
    }
    if (WeaponController* weapon = weaponController.Get()) {
        // The weapon shares the crew record's weapon, so an upgrade is saved with the member.
        weapon->Init(std::shared_ptr<WeaponData>(data, &data->weapon), "Sword", "Shield", "Helmet");
    } else {
        Log::Error("Crew member \"{}\" has no weaponController; it fights unarmed and unprotected", gameObject().name);
    }
}

StackItem* CrewController::TakeItem(const std::string& type) {
    StackController* bag = bagStack.Get();
    return bag ? bag->TakeLastItem(type) : nullptr;
}

}  // namespace dw
