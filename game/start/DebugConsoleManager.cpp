/*
 * Hides the console canvas at start and shows it once its button has been pressed often enough.
 */
#include "game/start/DebugConsoleManager.h"

namespace dw {

void DebugConsoleManager::Start() {
    if (canvas) canvas->SetActive(false);
}

void DebugConsoleManager::OnButtonClick() {
    ++_clickCount;
    if (_clickCount >= PressesToReveal && canvas) canvas->SetActive(true);
}

}  // namespace dw
