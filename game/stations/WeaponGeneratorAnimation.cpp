/*
 * Runs a clip clock from the moment the animator's trigger is set and raises the started, spawn
 * and ended events on the animator. The trigger is consumed at the start, so one setting gives one
 * run.
 */
#include "game/stations/WeaponGeneratorAnimation.h"

#include "game/stations/WeaponGenerator.h"
#include "platform/render/Animator.h"

#include <string>

namespace dw {

WeaponGeneratorAnimation::WeaponGeneratorAnimation() { SetTicks(TickUpdate); }

void WeaponGeneratorAnimation::Update() {
    Animator* clip = animator.Get();
    if (!clip) return;
    if (!_playing) {
        if (!clip->IsTriggerSet(WeaponGenerator::AnimationKey)) return;
        clip->ResetTrigger(WeaponGenerator::AnimationKey);
        _playing = true;
        _spawned = false;
        _clipTime = 0.0f;
        clip->animationEvent.Raise(StartedEvent);
        return;
    }
    // Speed scales the clock, not the length: at speed 2 a 1 s clip ends after 0.5 s.
    _clipTime += time().deltaTime * clip->GetFloat(WeaponGenerator::AnimationSpeedKey);
    if (!_spawned && _clipTime >= clipLength * spawnFraction) {
        _spawned = true;
        clip->animationEvent.Raise(SpawnEvent);
    }
    if (_clipTime >= clipLength) {
        _playing = false;
        clip->animationEvent.Raise(EndedEvent);
    }
}

void WeaponGeneratorAnimation::OnDisable() { _playing = false; }

}  // namespace dw
