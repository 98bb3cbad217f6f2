#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Event.h"

#include <string>

namespace dw {

// A pressable element; the front end raises onClick.
class UIButton : public Component {
public:
    std::string label;
    bool interactable = true;
    Event<> onClick;

    void Press() {
        if (interactable && IsActiveAndEnabled()) onClick.Raise();
    }
};

}  // namespace dw
