#pragma once

#include "platform/core/Component.h"
#include "platform/core/Utf8.h"
#include "platform/observable/Event.h"

#include <cstddef>
#include <string>
#include <utility>

namespace dw {

// A one-line text field the player types into.
class UITextInput : public Component {
public:
    std::string text;
    std::string placeholder;
    size_t characterLimit = 0;  // characters, not bytes; 0: no limit
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void SetText(std::string value) {
        if (characterLimit && CountCharacters(value) > characterLimit) value = FirstCharacters(value, characterLimit);
        text = std::move(value);
        onValueChanged.Raise(text);
    }
};

}  // namespace dw
