#pragma once

#include "platform/core/Component.h"

#include <glm/vec2.hpp>

namespace dw {

// The root of a group of UI elements. A world-space canvas is drawn where its object's
// position projects on the screen; a screen canvas is laid out on the screen itself.
class Canvas : public Component {
public:
    enum class Space { World, Screen };

    Space space = Space::World;
    float scale = 1.0f;     // size of the drawn elements relative to the default
    int sortOrder = 0;      // higher canvases are drawn over lower ones
};

// Opacity and input of a whole canvas or panel.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;  // presses on it do not reach the game
};

// Where an element sits inside its canvas, in canvas units (pixels at scale 1).
// World canvases centre their elements on the anchor; screen canvases use `anchor`.
class RectTransform : public Component {
public:
    glm::vec2 anchor{0.5f, 0.5f};  // 0..1 of the screen, for screen canvases
    glm::vec2 offset{0.0f};        // px from the anchor (x right, y down)
    glm::vec2 size{100.0f, 30.0f}; // px
    bool stretch = false;          // on a screen canvas: covers the whole screen, whatever its shape
};

}  // namespace dw
