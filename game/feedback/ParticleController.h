#pragma once

#include "platform/core/Component.h"
#include "platform/sequence/Sequence.h"

#include <string>

namespace dw {

// Plays the unlock particle over a freshly unlocked slot.
class ParticleController : public Component {
public:
    static constexpr float Rise = 1.0f;  // m above the slot

    std::string unlockParticle = "UnlockParticle";  // template path of the effect

    // Bound to the slot-unlocked event; a slot the director does not have shows nothing.
    void PlayUnlockParticle(int slotID);

private:
    Sequence UnlockParticleProgress(int slotID);
};

}  // namespace dw
