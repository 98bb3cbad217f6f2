#pragma once

#include "platform/core/Component.h"

namespace dw {

class GameObject;

// A bought station pops into view: its meshes grow from a smaller size past their own and settle.
// Only the drawn sizes change, never a transform, so colliders, triggers and records stay as built.
class StationPop : public Component {
public:
    float startScale = 0.6f;  // of the meshes' size when the station appears
    float duration = 0.35f;   // s of game time

    // Bound to the slot-unlocked event; a slot the director does not have shows nothing.
    void PopStationOnSlot(int slotID);
    void Pop(GameObject& station);
};

}  // namespace dw
