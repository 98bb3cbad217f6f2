#include "game/feedback/SoundController.h"

#include "game/feedback/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <cmath>

namespace dw {

namespace {
// Volume units: a fade summed from float frame steps lands this close to its target, not on it;
// it counts as there, so a fade of one unit at one unit per second ends after one second.
constexpr float FadeTolerance = 1e-5f;
}  // namespace

SoundController::SoundController() { SetTicks(TickUpdate); }

void SoundController::Play(const std::string& soundKey, Finished onFinished, float randomPitchRange) {
    key = soundKey;
    _onFinished = std::move(onFinished);
    _isRun = true;
    if (!source) return;  // ends on its first frame
    _defaultPitch = source->Pitch();
    source->SetPitch(_defaultPitch + SoundManager::RandomRange(-randomPitchRange, randomPitchRange));
    source->Play();
    _volumeValue = _volumeTarget = source->Volume();
}

void SoundController::Kill() {
    if (source) source->SetVolume(0);
}

void SoundController::SetVolumeLevel(float volumeLevelPercent, float fadeSpeed) {
    _volumeTarget = _volumeValue * volumeLevelPercent;
    _fadeSpeed = fadeSpeed;
}

double SoundController::GetCurrentTime() const { return source ? source->Time() : 0.0; }

void SoundController::Update() {
    if (!_isRun) return;
    if (!source || !source->IsPlaying() || source->Volume() <= 0) {
        End();
        return;
    }
    source->RefreshGain();
    const float volume = source->Volume();
    if (volume == _volumeTarget) return;
    const float step = time().deltaTime * _fadeSpeed;
    if (std::abs(_volumeTarget - volume) <= step + FadeTolerance) {
        source->SetVolume(_volumeTarget);
    } else {
        source->SetVolume(volume + (_volumeTarget > volume ? step : -step));
    }
}

void SoundController::End() {
    _isRun = false;
    if (auto finished = std::exchange(_onFinished, {})) finished(this);
    if (source) {
        source->SetPitch(_defaultPitch);
        source->Stop();
    }
    scene().Destroy(&gameObject());
}

}  // namespace dw
