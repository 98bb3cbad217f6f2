#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class GameObject;

// Receives the metal crane's animation events: the metal it swings shows while it is lifted.
class CraneAnimationController : public Component {
public:
    Ref<GameObject> metalObjectProp;

    void EnableProp();
    void DisableProp();
};

}  // namespace dw
