/*
 * Offers the user model's name for editing and, on submit, writes the text back before raising the
 * event.
 */
#include "game/match/NameInputPanel.h"

#include "platform/core/GameObject.h"

namespace dw {

void NameInputPanel::Show() {
    gameObject().SetActive(true);
    if (nameInputField && userModel) nameInputField->SetText(userModel->name);
}

void NameInputPanel::ButtonSubmitName() {
    if (_submitted || !nameInputField || !userModel) return;
    // Set before the event, so a listener calling back in cannot submit again.
    _submitted = true;
    userModel->name = nameInputField->text;
    nameInputField->gameObject().SetActive(false);
    if (submitEvent) submitEvent->Raise();
}

}  // namespace dw
