/*
 * Keeps emission as recorded game times: Play and Stop note the moment, and EmitUntil derives the
 * end on demand.
 */
#include "platform/render/ParticleEffect.h"

#include <limits>

namespace dw {

void ParticleEffect::Awake() {
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    ++_playCount;
    _playTime = time().time;
    _stopTime = -1;
}

void ParticleEffect::Stop() {
    if (IsEmitting()) _stopTime = time().time;
}

double ParticleEffect::EmitUntil() const {
    if (_playCount == 0) return -1;
    // Played at 10 with duration 2 and stopped at 11, this yields 11, not 12.
    double until = duration > 0 ? _playTime + duration : std::numeric_limits<double>::infinity();
    if (_stopTime >= 0 && _stopTime < until) until = _stopTime;
    return until;
}

bool ParticleEffect::IsEmitting() const { return _playCount > 0 && time().time + Time::Epsilon < EmitUntil(); }

}  // namespace dw
