#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace dw {

// Reveals the in-game log console after the sixth press of its hidden button.
class DebugConsoleManager : public Component {
public:
    static constexpr int PressesToReveal = 6;

    Ref<GameObject> canvas;  // the log console's canvas

    void Start() override;
    // For the button that reveals the console.
    void OnButtonClick();

    int ClickCount() const { return _clickCount; }

private:
    int _clickCount = 0;  // presses so far; never reset
};

}  // namespace dw
