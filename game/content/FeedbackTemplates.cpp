/*
 * Registers the one-shot spark burst for an unlock, which starts as it is made and schedules its
 * own removal, so whoever creates it has nothing to clean up.
 */
#include "game/content/FeedbackTemplates.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "platform/resources/TemplateRegistry.h"

namespace dw {

namespace {
// Covers the last spark, which ends at 0.1 + 1.1 = 1.2 s; raise this along with the duration or
// lifetime below.
constexpr double UnlockParticleLife = 1.5;  // s the burst's object stays; its sparks are gone by then
}

void RegisterFeedbackTemplates(TemplateRegistry& registry) {
    registry.Register("UnlockParticle", [](GameObject& root) {
        auto& sparks = root.AddComponent<ParticleEffect>();
        sparks.burst = 40;
        sparks.duration = 0.1f;
        sparks.lifetime = 1.1f;
        sparks.emitRadius = 0.6f;
        sparks.velocity = {0.0f, 4.2f, 0.0f};
        sparks.spread = 2.6f;
        sparks.gravity = 5.5f;
        sparks.drag = 0.6f;
        sparks.startSize = 0.32f;
        sparks.endSize = 0.08f;
        sparks.startColor = {1.0f, 0.86f, 0.35f, 1.0f};
        sparks.endColor = {1.0f, 0.6f, 0.15f, 0.0f};
        sparks.unlit = true;
        sparks.playOnAwake = true;
        root.GetScene().Destroy(&root, UnlockParticleLife);
    });
}

}  // namespace dw
