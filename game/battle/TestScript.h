#pragma once

#include "platform/core/Component.h"

namespace dw {

class GameObject;

// A debug listener: names each enemy that dies in the log.
class TestScript : public Component {
public:
    void OnEnemyDeath(GameObject* diedEnemy);
};

}  // namespace dw
