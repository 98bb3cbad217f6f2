#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace dw {

// A particle effect: a burst and a stream of soft puffs (smoke, sparks, splashes). The game
// only plays and stops it; the front end spawns and draws the puffs from these settings, in
// world space, so a puff already out stays where it rose when its emitter moves or goes.
class ParticleEffect : public Component {
public:
    int burst = 0;              // puffs at once when played
    float rate = 0.0f;          // puffs per s while emitting
    float duration = 1.0f;      // s of emission after Play; 0 or less emits until Stop
    float lifetime = 1.0f;      // s each puff lives
    float emitRadius = 0.2f;    // m, puffs start within this disc around the object
    glm::vec3 velocity{0.0f, 1.0f, 0.0f};  // m/s, a puff's mean start velocity, world axes
    float spread = 0.5f;        // m/s, random part of the start velocity, each axis
    float gravity = 0.0f;       // m/s², pulls puffs down (negative lifts them)
    float drag = 0.0f;          // 1/s, how fast a puff loses its speed
    float startSize = 0.3f;     // m, diameter at birth
    float endSize = 0.6f;       // m, diameter at the end of its life
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    bool unlit = false;         // drawn at full colour, without the sun (sparks, flashes)
    bool playOnAwake = false;

    void Awake() override;

    // Starts again from the beginning: a new burst, then the stream for `duration`.
    void Play();
    // Ends the emission; the puffs already out live on.
    void Stop();

    // True from Play until the emission is over (or Stop).
    bool IsEmitting() const;
    // Rises with each Play, so a drawer sees every new burst even within one frame.
    uint32_t PlayCount() const { return _playCount; }
    double PlayTime() const { return _playTime; }  // s, game time of the last Play
    // s, game time up to which puffs stream; before PlayTime when not emitting.
    double EmitUntil() const;

private:
    uint32_t _playCount = 0;  // 0 until the first Play
    double _playTime = 0;
    double _stopTime = -1;  // s, game time of Stop after the last Play; < 0 for none
};

}  // namespace dw
