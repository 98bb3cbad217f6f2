#pragma once

#include "platform/core/Component.h"
#include "platform/core/Utf8.h"
#include "platform/observable/Event.h"

#include <glm/vec4.hpp>

#include <string>

namespace dw {

// A line of text. Headless tests assert on `text`; the front end draws it.
class UIText : public Component {
public:
    enum class Align { Left, Center, Right };

    std::string text;
    Align alignment = Align::Center;  // within the element's rectangle
    glm::vec4 color{1.0f};
    float fontSize = 20.0f;  // px at canvas scale 1
    bool bold = false;
    // A text wider than its rectangle is cut and ends in an ellipsis (names from any save).
    bool ellipsis = false;
    // A screen of the front end's own draws this text its own way; the canvas drawer leaves it.
    bool drawnApart = false;
};

// An image: a sprite (by resource path, drawn by the front end) or a flat colour, optionally
// filled partway.
class UIImage : public Component {
public:
    enum class Fill { None, Horizontal, Radial };

    std::string sprite;       // resource path of a picture; empty for a flat panel
    glm::vec4 color{1.0f};
    Fill fillMethod = Fill::None;
    float fillAmount = 1.0f;  // 0..1 of the image shown
};

// A horizontal bar with a value between min and max.
class UISlider : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 1.0f;
    glm::vec4 fillColor{0.3f, 0.9f, 0.3f, 1.0f};
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.1f, 0.8f};

    float Normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0.0f; }
};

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
