#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class GameObject;
class ParticleEffect;

// Receives the wood harpoon's animation events: the log it pulls in shows while it is on the
// line, and a puff of smoke marks the shot.
class HarpoonAnimationController : public Component {
public:
    Ref<GameObject> woodPlaceholder;
    Ref<ParticleEffect> smokeParticle;

    void SetWoodActive();
    void SetWoodInactive();
    void PlayParticle();
};

}  // namespace dw
