/*
 * Checks a typed display name and stores it in the user model. Refusal is the single test behind
 * both the live message and the submit button, with an empty string meaning accepted. Wire
 * connects the field to it once, from whichever of Show or a submit comes first.
 */
#include "game/match/NameInputPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Utf8.h"

#include <cstdio>

namespace dw {

namespace {
const glm::vec4 RuleColour{0.78f, 0.84f, 0.90f, 1.0f};
const glm::vec4 RefusalColour{1.0f, 0.55f, 0.45f, 1.0f};

bool PlainDrawable(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0) && c != ReplacementCharacter; }
}  // namespace

std::string NameInputPanel::Rule() {
    return "Up to " + std::to_string(MaxNameCharacters) + " characters, in any script this computer can show";
}

std::string NameInputPanel::Refusal(const std::string& name, const std::function<bool(char32_t)>& canDraw) {
    // Counted in decoded characters, not bytes: a two-byte letter such as é uses up one of the 20.
    const std::vector<char32_t> characters = DecodeUtf8(name);
    if (characters.size() > MaxNameCharacters) {
        return "That is " + std::to_string(characters.size()) + " characters; a name has at most " +
               std::to_string(MaxNameCharacters);
    }
    for (char32_t c : characters) {
        if (canDraw ? canDraw(c) : PlainDrawable(c)) continue;
        // The longest Unicode code, U+10FFFF, takes 9 bytes with its terminator.
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
        // The character itself cannot be shown, so the message names its code.
        return std::string("No font here can show the sign ") + code + "; please leave it out";
    }
    return {};
}

void NameInputPanel::Wire() {
    // Without a field _wired stays false, so a later call can still connect it.
    if (_wired || !nameInputField) return;
    _wired = true;
    nameInputField->characterLimit = MaxNameCharacters;
    Ref<NameInputPanel> self = this;
    Listen(nameInputField->onValueChanged, [self](const std::string& typed) {
        if (self) self->ShowMessage(Refusal(typed, self->canDraw));
    });
    ShowMessage({});
}

void NameInputPanel::ShowMessage(const std::string& refusal) {
    if (!messageText) return;
    messageText->text = refusal.empty() ? Rule() : refusal;
    messageText->color = refusal.empty() ? RuleColour : RefusalColour;
}

void NameInputPanel::Show() {
    Wire();
    gameObject().SetActive(true);
    if (nameInputField && userModel) nameInputField->SetText(userModel->name);
}

void NameInputPanel::ButtonSubmitName() {
    if (_submitted || !nameInputField || !userModel) return;
    Wire();
    const std::string refusal = Refusal(nameInputField->text, canDraw);
    ShowMessage(refusal);
    if (!refusal.empty()) return;
    // Set before the event, so a listener that leads back here cannot submit twice; the name is
    // also stored by then for listeners to read.
    _submitted = true;
    userModel->name = nameInputField->text;
    nameInputField->gameObject().SetActive(false);
    if (submitEvent) submitEvent->Raise();
}

}  // namespace dw
