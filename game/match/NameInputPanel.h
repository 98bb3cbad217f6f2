#pragma once

#include "game/match/ProfileRecords.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/ui/UIElements.h"

#include <memory>

namespace dw {

// The panel where a new player chooses a display name, pre-filled with the generated one.
class NameInputPanel : public Component {
public:
    Ref<UITextInput> nameInputField;
    std::shared_ptr<GameEvent<>> submitEvent;  // the name-submitted event
    std::shared_ptr<UserModel> userModel;

    void Show();
    // Takes the field's text exactly as typed (empty included) as the name.
    void ButtonSubmitName();

private:
    bool _submitted = false;  // a second press submits nothing more
};

}  // namespace dw
