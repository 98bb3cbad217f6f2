/*
 * Connects game events and settings to handlers that give haptic pulses, sound effects and music.
 * Most handlers go through PlayHaptic, PlaySound and PlayMusic, which check the player's setting,
 * log the cue and then play it. Apart from the events, Update compares each frame's battle music
 * with the last frame's and moves the sea's volume when that changes. Events that are not set are
 * skipped when connecting.
 */
#include "game/feedback/HapticManager.h"

#include "game/feedback/CueLog.h"
#include "game/feedback/SoundController.h"
#include "game/feedback/SoundManager.h"
#include "game/player/StackItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/PublishingService.h"

#include <algorithm>

namespace dw {

void HapticManager::Start() {
    // Without a publishing service the player counts as outside the sample. Returning before any
    // Listen call means no handler is connected to an object about to go.
    if (!publishing || !publishing->IsInSample(Sample)) {
        // No cue of any kind for a player outside the sample.
        scene().Destroy(&gameObject());
        return;
    }
    if (IsOn(music)) PlayMusic("sea_music");

    if (music) Listen(music->changed, [this](bool on) { OnMusicChanged(on); });
    if (health) Listen(health->changedWithHistory, [this](int now, int before) { OnHealthChanged(now, before); });
    if (battleMode) Listen(battleMode->changed, [this](bool in) { OnBattleModeChanged(in); });
    // Shares its handler with orderCompleteEvent, so both give the same pulse and sound.
    if (crewGenerateEvent) Listen(*crewGenerateEvent, [this] { OnOrderComplete(); });
    if (unlockEvent) Listen(*unlockEvent, [this](int slot) { OnUnlock(slot); });
    if (itemTransferEvent) Listen(*itemTransferEvent, [this](StackItem* item) { OnItemTransfer(item); });
    if (generateItemEvent) Listen(*generateItemEvent, [this](StackItem* item) { OnGenerateItem(item); });
    if (orderCompleteEvent) Listen(*orderCompleteEvent, [this] { OnOrderComplete(); });
    if (unlockTriggerEvent) Listen(*unlockTriggerEvent, [this] { OnUnlockTrigger(); });
    if (battleStartEvent) Listen(*battleStartEvent, [this] { OnBattleStart(); });
    if (wholeEnemyDieEvent) Listen(*wholeEnemyDieEvent, [this] { OnWholeEnemyDie(); });
    if (sinkEvent) Listen(*sinkEvent, [this] { OnSink(); });
    if (hitEvent) Listen(*hitEvent, [this](GameObject* struck) { OnHit(struck); });
}

void HapticManager::OnMusicChanged(bool on) {
    if (on) {
        // The setting is the gate itself: no second check.
        Record("music", "sea_music", "play");
        SoundManager::PlayMusic("sea_music");
    } else {
        // Only the sea: a battle's music plays on to its end.
        Record("music", "sea_music", "kill");
        SoundManager::Kill("sea_music");
    }
}

void HapticManager::OnHealthChanged(int now, int before) {
    // Above zero, only a loss gives a cue: 5 to 3 is a Warning, while 3 to 3 or 3 to 5 is silent.
    // At zero or below the test is skipped, so every such change gives Failure, whatever the value
    // was before.
    if (now > 0 && now >= before) return;
    PlayHaptic(now > 0 ? HapticType::Warning : HapticType::Failure);
    PlaySound("hurt");
}

void HapticManager::OnBattleModeChanged(bool inTrigger) {
    if (inTrigger) PlayHaptic(HapticType::MediumImpact);
}

void HapticManager::OnUnlock(int /*slotID*/) {
    PlayHaptic(HapticType::Success);
    PlaySound("unlock_slot");
}

void HapticManager::OnItemTransfer(StackItem* item) {
    if (!item || !item->data) return;
    const std::string& type = item->data->type;
    const GameObject* where = &item->gameObject();
    if (type == "Wood") {
        PlaySound("wood_take", where);
    } else if (type == "Metal") {
        PlaySound("metal_take", where);
    } else if (type == "Fish") {
        PlaySound("fish_take", where);
    } else if (type == "Gold") {
        // Returning here drops the pulse as well as the sound, so a burst of gold is felt and
        // heard at most once per RateLimit. Gold and hits keep separate times and do not hold each
        // other back.
        if (!IsPastRateLimit(_lastGoldHapticTime)) return;
        _lastGoldHapticTime = time().time;
        PlaySound("gold_take", where);
    } else {
        // Other types must leave here, or they would reach the shared pulse below.
        return;
    }
    PlayHaptic(HapticType::Selection);
}

void HapticManager::OnGenerateItem(StackItem* item) {
    if (!item || !item->data) return;
    const std::string& type = item->data->type;
    if (type == "Wood" || type == "Metal") {
        PlaySound("wood_factory", &item->gameObject());
    } else if (type == "Fish") {
        PlaySound("fish_factory", &item->gameObject());
    }
}

void HapticManager::OnOrderComplete() {
    PlayHaptic(HapticType::Selection);
    PlaySound("order_complete");
}

void HapticManager::OnUnlockTrigger() { PlayHaptic(HapticType::Selection); }

void HapticManager::OnBattleStart() {
    PlayHaptic(HapticType::Success);
    PlaySound("charge");
    // The sea is not lowered here: Update does that once the battle music has started and GetSound
    // finds it.
    PlayMusic("battle_music");
}

void HapticManager::OnWholeEnemyDie() {
    PlayHaptic(HapticType::Success);
    PlaySound("win");
    if (IsOn(music)) {
        Record("music", "battle_music", "fade");
        // Fades to silence at one volume unit per second, after which the sound ends itself. Its
        // target is zero at once, so Update starts raising the sea while the battle music is still
        // fading.
        SoundManager::SetVolumeLevel("battle_music", 0.0f, 1.0f);
    }
}

void HapticManager::OnSink() {
    PlayHaptic(HapticType::Warning);
    PlaySound("enemy_ship_sink");
}

void HapticManager::OnHit(GameObject* struck) {
    // Covers both pulse and sound; a hit that comes too soon is dropped, not delayed.
    if (!IsPastRateLimit(_lastHitHapticTime)) return;
    _lastHitHapticTime = time().time;
    PlayHaptic(HapticType::Selection);
    PlaySound("hit", struck);
}

// After a cue at 2.0 s the next needs a time beyond 2.1 s plus Epsilon. As both times start at 0,
// gold and hits in the first 0.1 s of game time give no cue.
bool HapticManager::IsPastRateLimit(double last) const { return time().time > last + RateLimit + Time::Epsilon; }

void HapticManager::PlayHaptic(HapticType type) {
    if (!IsOn(vibration)) return;
    // Logged once the setting allows it, even when no haptics device is set.
    Record("haptic", HapticTypeName(type));
    if (haptics) haptics->Play(type);
}

void HapticManager::PlaySound(const std::string& key, const GameObject* where) {
    if (!IsOn(sound)) return;
    Record("sound", key);
    // Taken when the sound is asked for and captured by value, so the struck or moved object may
    // be gone by the time the load completes. The pan is not updated as things move.
    const float pan = PanOf(where);
    if (pan == 0.0f) {
        SoundManager::PlaySoundEffect(key);
        return;
    }
    // The source does not exist until the load completes, so the pan is set from the created
    // callback.
    SoundManager::PlaySoundEffect(key, 0.0f, {}, [pan](SoundController* playing) {
        if (playing && playing->source) playing->source->SetPan(pan);
    });
}

float HapticManager::PanOf(const GameObject* where) const {
    const GameObject* ear = listener.Get();
    if (!where || !ear) return 0.0f;
    // The camera looks down the raft with the world's x across the screen.
    const float side = where->Position().x - ear->Position().x;
    // An object 4 m to the positive x side gives 4 / 8 * 0.6 = 0.3; at 20 m the ratio is clamped
    // to 1 and the pan is 0.6. Zero, also given without an object or listener, is the centre.
    return std::clamp(side / PanDistance, -1.0f, 1.0f) * WidestPan;
}

void HapticManager::Update() {
    const SoundController* battle = SoundManager::GetSound("battle_music");
    // Heard: playing and not on its way out (a won battle fades it to nothing).
    const bool battleHeard = battle && battle->VolumeTarget() > 0.0f;
    // A sea started again (music switched off and on) is a new sound that needs telling too.
    SoundController* sea = SoundManager::GetSound("sea_music");
    const bool changed = battleHeard != _seaUnder;
    const bool newSea = sea != _seaTold.Get();
    // Both are stored even when there is no sea, so one that starts in mid-battle is seen as new
    // and lowered.
    _seaUnder = battleHeard;
    _seaTold = sea;
    // Told only on a change, not every frame. A new sea without a battle already starts at its own
    // volume and needs no call. The level is relative to that starting volume: a sea started at
    // 0.8 goes to 0.28 and, at 0.5 per second, takes about a second.
    if (sea && (changed || (newSea && battleHeard))) {
        SoundManager::SetVolumeLevel("sea_music", battleHeard ? SeaUnderBattle : 1.0f, SeaFadeSpeed);
    }
}

void HapticManager::PlayMusic(const std::string& key) {
    if (!IsOn(music)) return;
    Record("music", key, "play");
    SoundManager::PlayMusic(key);
}

void HapticManager::Record(const char* kind, const std::string& key, const char* action) {
    if (cueLog) cueLog->Record({time().time, kind, key, action});
}

}  // namespace dw

