#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dw {

class Animator;

// Plays the weapon generator's "generate" clip headless: when the animator's trigger is set it
// runs a clip of clipLength seconds at the animator's "speed" and raises the clip's three events
// on the animator, "ItemGenerateProcessStarted", "SpawnItem" and "ItemGenerateProcessEnded".
// The front end only poses the mesh; the timing lives here so tests and windows agree.
class WeaponGeneratorAnimation : public Component {
public:
    static constexpr const char* StartedEvent = "ItemGenerateProcessStarted";
    static constexpr const char* SpawnEvent = "SpawnItem";
    static constexpr const char* EndedEvent = "ItemGenerateProcessEnded";

    WeaponGeneratorAnimation();

    Ref<Animator> animator;
    float clipLength = 1.0f;     // s at speed 1
    float spawnFraction = 0.5f;  // 0..1 of the clip at which the box appears

    bool IsPlaying() const { return _playing; }

    void Update() override;
    void OnDisable() override;

private:
    float _clipTime = 0.0f;  // s into the clip, at speed 1
    bool _playing = false;
    bool _spawned = false;
};

}  // namespace dw
