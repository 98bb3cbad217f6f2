#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace dw {

class AttackController;
class GameObject;

// The ring under whatever the watched fighter (the player) is striking. The marker's object
// goes to the target each frame; its `pointer` child shows only while there is a target.
class TargetPointer : public Component {
public:
    Ref<AttackController> attackController;
    Ref<GameObject> pointer;  // the visible ring, a child of this object

    TargetPointer() { SetTicks(TickLateUpdate); }

    // After every move of the frame, so the ring does not trail its target.
    void LateUpdate() override;
    void OnValidate(std::vector<std::string>& errors) const override;
};

}  // namespace dw
