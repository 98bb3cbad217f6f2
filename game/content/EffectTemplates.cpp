/*
 * Sets up particle bursts in two ways. The two registered templates play as they are made and
 * schedule the destruction of their own root, so whoever creates one has nothing to clean up. The
 * two Add functions instead hang the effect on a child of an object the caller already has, and
 * its lifetime is then that of the owner.
 */
#include "game/content/EffectTemplates.h"

#include "game/content/TemplateParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEffect.h"
#include "platform/resources/TemplateRegistry.h"

namespace dw {

namespace {
// The last puff is gone after 0.1 + 0.9 = 1.0 s, which leaves a second to spare. Raise this when
// the duration and lifetime below add up to more.
constexpr double DeathPuffLife = 2.0;  // s the burst's object stays; its puffs are gone by then
// Emission and lifetime take 0.1 + 1.1 = 1.2 s, so the margin here is only 0.3 s.
constexpr double UnlockParticleLife = 1.5;  // s the burst's object stays; its sparks are gone by then
}

void RegisterEffectTemplates(TemplateRegistry& registry) {
    registry.Register(DeathPuffTemplate, [](GameObject& root) {
        auto& puff = root.AddComponent<ParticleEffect>();
        puff.burst = 16;
        puff.duration = 0.1f;
        puff.lifetime = 0.9f;
        puff.emitRadius = 0.35f;
        puff.velocity = {0.0f, 1.4f, 0.0f};
        puff.spread = 1.4f;
        puff.drag = 2.5f;
        puff.startSize = 0.35f;
        puff.endSize = 0.9f;
        puff.startColor = {0.96f, 0.95f, 0.92f, 0.85f};
        // Alpha runs to zero while the puff grows, so it thins out instead of popping away.
        puff.endColor = {0.82f, 0.82f, 0.82f, 0.0f};
        puff.playOnAwake = true;
        root.GetScene().Destroy(&root, DeathPuffLife);
    });
}

void RegisterUnlockParticleTemplate(TemplateRegistry& registry) {
    registry.Register("UnlockParticle", [](GameObject& root) {
        auto& sparks = root.AddComponent<ParticleEffect>();
        sparks.burst = 40;
        sparks.duration = 0.1f;
        sparks.lifetime = 1.1f;
        sparks.emitRadius = 0.6f;
        sparks.velocity = {0.0f, 4.2f, 0.0f};
        sparks.spread = 2.6f;
        // Strong enough to turn the sparks within their life: leaving drag and spread aside, they
        // peak after 4.2 / 5.5, about 0.76 s, and fall for the rest of their 1.1 s.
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

ParticleEffect& AddSinkSmoke(GameObject& owner, glm::vec3 position) {
    GameObject& object = AddPart(owner, "SmokeParticle", position);
    auto& smoke = object.AddComponent<ParticleEffect>();
    smoke.burst = 10;  // a gust as the raft starts to go
    // With a 3 s lifetime this keeps about 30 puffs in the air once the stream is steady.
    smoke.rate = 10.0f;
    smoke.duration = 0.0f;  // until the raft is gone
    smoke.lifetime = 3.0f;
    smoke.emitRadius = 1.2f;
    smoke.velocity = {0.4f, 1.8f, 0.2f};
    smoke.spread = 0.4f;
    smoke.drag = 0.3f;
    smoke.gravity = -0.2f;  // warm smoke keeps rising
    smoke.startSize = 0.7f;
    smoke.endSize = 2.4f;
    smoke.startColor = {0.22f, 0.21f, 0.20f, 0.8f};
    smoke.endColor = {0.58f, 0.58f, 0.6f, 0.0f};
    return smoke;
}

// Nothing here destroys the child; it goes when its owner does.
ParticleEffect& AddHitSparks(GameObject& owner, glm::vec3 position) {
    auto& sparks = AddPart(owner, "Sparks", position).AddComponent<ParticleEffect>();
    sparks.burst = 8;
    sparks.duration = 0.05f;
    sparks.lifetime = 0.35f;
    sparks.emitRadius = 0.1f;
    sparks.velocity = {0.0f, 2.5f, 0.0f};
    sparks.spread = 2.8f;
    sparks.gravity = 9.0f;
    sparks.startSize = 0.14f;
    sparks.endSize = 0.04f;
    sparks.startColor = {1.0f, 0.9f, 0.45f, 1.0f};
    sparks.endColor = {1.0f, 0.45f, 0.1f, 0.2f};
    sparks.unlit = true;
    sparks.playOnAwake = true;
    return sparks;
}

}  // namespace dw
