#pragma once

#include <glm/vec3.hpp>

namespace dw {

class GameObject;
class ParticleEffect;
class TemplateRegistry;

constexpr const char* DeathPuffTemplate = "DeathPuff";

// "DeathPuff": a pale burst where a fighter falls; it plays as it is made and removes itself.
void RegisterEffectTemplates(TemplateRegistry& registry);

// "UnlockParticle": a burst of gold sparks over a new station.
void RegisterUnlockParticleTemplate(TemplateRegistry& registry);

// The dark plume of a sinking raft on a new child of `owner` at `position` (its space). It waits
// for Play and streams until Stop; puffs already out stay where they rose when the raft goes.
ParticleEffect& AddSinkSmoke(GameObject& owner, glm::vec3 position);

// Sparks that fly off a landed blow, on a new child of `owner` at `position`, played as it is made.
ParticleEffect& AddHitSparks(GameObject& owner, glm::vec3 position);

}  // namespace dw
