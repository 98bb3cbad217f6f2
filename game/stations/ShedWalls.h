#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class Collider;
class GameObject;

// A factory's solid shed. Bought while someone stands where it goes up, it sets them at its
// door rather than leaving the physics to push them out of whichever wall is nearest, which
// may be the back one.
class ShedWalls : public Component {
public:
    Ref<Collider> walls;   // the solid box, on this object
    Ref<GameObject> door;  // where anyone found inside is set down

    void Start() override;
};

}  // namespace dw
