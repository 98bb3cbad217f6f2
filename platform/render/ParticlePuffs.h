#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dw {

class ParticleEffect;

// The puffs of every particle effect in view, for the front end to draw: spawned from the
// effects' settings at their objects' world positions and then left on their own, so smoke
// stays where it rose when its raft sinks or is gone. Runs on the scene's game clock (a paused game freezes the puffs) and
// on a random stream of its own, never the game's.
class ParticlePuffs {
public:
    struct Puff {
        glm::vec3 position;  // m, world
        float size;          // m, diameter
        glm::vec4 color;
        bool unlit;
    };

    // Call once per drawn frame, first Seen() for every active effect, then Advance().
    void Seen(const ParticleEffect& effect, uint64_t objectId, glm::vec3 worldPosition);
    void Advance(double gameTime);
    // This frame's puffs (valid until the next Advance).
    const std::vector<Puff>& Puffs() const { return _out; }

private:
    static constexpr size_t MaxPuffsPerEffect = 256;

    struct Live {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;  // s
    };
    struct Emitter {
        // The effect's settings, copied each frame it is seen so its puffs outlive it.
        float lifetime = 1, drag = 0, gravity = 0, startSize = 0.3f, endSize = 0.6f, emitRadius = 0, spread = 0, rate = 0;
        glm::vec3 velocity{0.0f};
        glm::vec4 startColor{1.0f}, endColor{1.0f};
        bool unlit = false;
        glm::vec3 origin{0.0f};     // m, where the effect stands now
        uint32_t playCount = 0;     // the last Play taken in
        double spawnedUntil = 0;    // s, game time up to which the stream has spawned
        double emitUntil = -1;      // s, game time at which the stream stops
        bool seen = false;          // this frame
        std::vector<Live> puffs;
    };

    void Spawn(Emitter& emitter, float age);
    float Random();  // 0..1

    std::unordered_map<uint64_t, Emitter> _emitters;  // by the effect's object id
    std::vector<Puff> _out;
    double _lastTime = -1;
    uint32_t _random = 0x9e3779b9u;
};

}  // namespace dw
