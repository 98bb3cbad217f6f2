#pragma once

#include "platform/core/Component.h"

namespace dw {

// Opacity and input of a whole canvas or panel.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;  // presses on it do not reach the game
};

}  // namespace dw
