#pragma once

#include "game/match/ProfileRecords.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UITextInput.h"

#include <functional>
#include <memory>
#include <string>

namespace dw {

// The panel where a new player chooses a display name, pre-filled with the generated one.
class NameInputPanel : public Component {
public:
    // Longest name, in characters as the player counts them: it fits the lobby card and a
    // leaderboard row.
    static constexpr size_t MaxNameCharacters = 20;

    Ref<UITextInput> nameInputField;
    Ref<UIText> messageText;  // the rule, or why the typed name cannot be taken
    std::shared_ptr<GameEvent<>> submitEvent;  // the name-submitted event
    std::shared_ptr<UserModel> userModel;
    // Whether the screen can draw a character; none: every character but controls and U+FFFD.
    std::function<bool(char32_t)> canDraw;

    void Show();
    // Takes the field's text exactly as typed (empty included) as the name, unless it breaks
    // the rule: then the message says why and nothing is submitted.
    void ButtonSubmitName();

    // Why a name cannot be taken ("" when it can): too many characters, or one the screen
    // cannot draw.
    static std::string Refusal(const std::string& name, const std::function<bool(char32_t)>& canDraw);
    static std::string Rule();

private:
    void ShowMessage(const std::string& refusal);
    void Wire();  // the field's limit and the live message, once its fields are set

    bool _wired = false;
    bool _submitted = false;  // a second press submits nothing more
};

}  // namespace dw
