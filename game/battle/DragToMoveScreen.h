#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace dw {

class CanvasGroup;

// The "drag to move" hint of a new game: it fades away and removes itself once the player
// has pressed.
class DragToMoveScreen : public Component {
public:
    float fadeDuration = 0.3f;  // s
    Ref<CanvasGroup> canvasGroup;

    void DisableScreen();

private:
    bool _closing = false;
};

}  // namespace dw
