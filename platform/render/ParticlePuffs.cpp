/*
 * Simulates puffs on the CPU and rebuilds the draw list each frame. Seen copies an effect's
 * settings into the emitter kept under its object id and spawns the burst of a new Play; Advance
 * then moves and ages the live puffs, streams in new ones and writes the list. Advance clears the
 * seen mark, so an emitter that Seen skips next frame stops streaming but stays until its last
 * puff has died.
 */
#include "platform/render/ParticlePuffs.h"

#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

namespace dw {

void ParticlePuffs::Seen(const ParticleEffect& effect, uint64_t objectId, glm::vec3 worldPosition) {
    Emitter& e = _emitters[objectId];
    // The floor keeps Advance's division of age by lifetime away from zero.
    e.lifetime = std::max(0.01f, effect.lifetime);
    e.drag = effect.drag;
    e.gravity = effect.gravity;
    e.startSize = effect.startSize;
    e.endSize = effect.endSize;
    e.emitRadius = effect.emitRadius;
    e.spread = effect.spread;
    e.rate = effect.rate;
    e.velocity = effect.velocity;
    e.startColor = effect.startColor;
    e.endColor = effect.endColor;
    e.unlit = effect.unlit;
    e.origin = worldPosition;
    e.seen = true;
    if (effect.PlayCount() != e.playCount) {
        e.playCount = effect.PlayCount();
        // The stream counts from the Play itself, not from this frame, so the first Advance fills
        // in what was due in between.
        e.spawnedUntil = effect.PlayTime();
        for (int i = 0; i < effect.burst; ++i) Spawn(e, 0.0f);
    }
    e.emitUntil = effect.EmitUntil();
}

void ParticlePuffs::Advance(double gameTime) {
    // The first call and a clock that runs backwards give a step of 0; a long gap moves live puffs
    // by at most 0.25 s.
    const float dt = _lastTime < 0 ? 0.0f : static_cast<float>(std::clamp(gameTime - _lastTime, 0.0, 0.25));
    _lastTime = gameTime;
    _out.clear();
    for (auto it = _emitters.begin(); it != _emitters.end();) {
        Emitter& e = it->second;
        // Age what is out, then stream in what this frame emitted, each at its own age.
        for (Live& p : e.puffs) {
            p.velocity.y -= e.gravity * dt;
            p.velocity *= std::exp(-e.drag * dt);
            p.position += p.velocity * dt;
            p.age += dt;
        }
        e.puffs.erase(std::remove_if(e.puffs.begin(), e.puffs.end(), [&](const Live& p) { return p.age >= e.lifetime; }),
                      e.puffs.end());
        if (e.seen && e.rate > 0) {
            const double until = std::min(gameTime, e.emitUntil);
            // An effect first seen long after its Play starts with what is still alive.
            e.spawnedUntil = std::max(e.spawnedUntil, gameTime - e.lifetime);
            const double step = 1.0 / e.rate;
            // At rate 10 with spawnedUntil 1.0 and until 1.25, puffs are born at 1.1 and 1.2; the
            // remaining 0.05 s carries over to the next frame.
            while (e.spawnedUntil + step <= until && e.puffs.size() < MaxPuffsPerEffect) {
                e.spawnedUntil += step;
                Spawn(e, static_cast<float>(gameTime - e.spawnedUntil));
            }
        }
        for (const Live& p : e.puffs) {
            const float t = std::clamp(p.age / e.lifetime, 0.0f, 1.0f);
            _out.push_back({p.position, e.startSize + (e.endSize - e.startSize) * t,
                            e.startColor + (e.endColor - e.startColor) * t, e.unlit});
        }
        const bool done = !e.seen && e.puffs.empty();
        e.seen = false;
        it = done ? _emitters.erase(it) : std::next(it);
    }
}

void ParticlePuffs::Spawn(Emitter& e, float age) {
    if (e.puffs.size() >= MaxPuffsPerEffect) return;
    const float angle = Random() * 6.2831853f;
    // The square root spreads puffs evenly over the disc's area; a plain random radius would crowd
    // them at the centre.
    const float radius = std::sqrt(Random()) * e.emitRadius;
    const glm::vec3 start = e.origin + glm::vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    const glm::vec3 jitter{(Random() * 2 - 1) * e.spread, (Random() * 2 - 1) * e.spread, (Random() * 2 - 1) * e.spread};
    Live puff{start, e.velocity + jitter, 0.0f};
    // Catch up the part of its life it lived before this frame.
    puff.position += puff.velocity * age;
    puff.age = age;
    e.puffs.push_back(puff);
}

float ParticlePuffs::Random() {
    // xorshift32: the front end's own stream, so drawing never moves the game's dice.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result stays below 1.
    return static_cast<float>(_random >> 8) * (1.0f / 16777216.0f);
}

}  // namespace dw
