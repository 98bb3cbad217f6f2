#pragma once

#include "platform/core/Component.h"

namespace dw {

// Lays the active children of its object (not those being destroyed) out top to bottom, in sibling order, each by the
// height of its RectTransform; children without one take no room.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0.0f;  // canvas units between two children

    // Places the children now (a layout is rebuilt when asked, not every frame).
    void Rebuild();
    // Height of the laid-out children, spacing included.
    float ContentHeight() const;
};

}  // namespace dw
