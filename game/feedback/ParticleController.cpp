/*
 * Shows an effect above an unlocked slot, run as a sequence that ends one frame after the effect
 * is made. An unknown slot gives a warning and no effect.
 */
#include "game/feedback/ParticleController.h"

#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dw {

void ParticleController::PlayUnlockParticle(int slotID) { StartSequence(UnlockParticleProgress(slotID)); }

Sequence ParticleController::UnlockParticleProgress(int slotID) {
    GameManager* director = GameManager::Instance();
    GameObject* slot = nullptr;
    // Ids index the list directly: with four slots, -1 and 4 are refused. An entry whose object
    // has gone also ends in the warning.
    if (director && slotID >= 0 && slotID < static_cast<int>(director->slots.size())) {
        slot = director->slots[static_cast<size_t>(slotID)].Get();
    }
    if (!slot) {
        Log::Warn("No slot {} for the unlock particle", slotID);
        co_return;
    }
    if (GameObject* effect = scene().Instantiate(unlockParticle)) {
        effect->SetLocalPosition(slot->Position() + glm::vec3(0.0f, Rise, 0.0f));
    }
    co_await NextFrame();
}

}  // namespace dw
