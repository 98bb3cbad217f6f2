#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"
#include "platform/services/Haptics.h"

#include <memory>
#include <string>

namespace dw {

class CueLog;
class GameObject;
class PublishingService;
class StackItem;

// Turns the raft game's events into haptic pulses, sound effects and music, each gated by the
// player's settings, for players in the "haptic" sample only. It listens and never calls
// another game component.
class HapticManager : public Component {
public:
    static constexpr const char* Sample = "haptic";
    static constexpr double RateLimit = 0.1;  // s of game time: gold and hit cues come no closer than this

    std::shared_ptr<IntVariable> health;                 // the player's; its change carries (new, old)
    std::shared_ptr<BoolVariable> battleMode;            // in a battle trigger; its change is the event
    std::shared_ptr<GameEvent<int>> unlockEvent;         // with the slot id
    std::shared_ptr<GameEvent<StackItem*>> itemTransferEvent;
    std::shared_ptr<GameEvent<StackItem*>> generateItemEvent;
    std::shared_ptr<GameEvent<>> unlockTriggerEvent;
    std::shared_ptr<GameEvent<>> battleStartEvent;
    std::shared_ptr<GameEvent<>> wholeEnemyDieEvent;
    std::shared_ptr<GameEvent<>> sinkEvent;
    std::shared_ptr<GameEvent<>> crewGenerateEvent;
    std::shared_ptr<GameEvent<>> orderCompleteEvent;
    std::shared_ptr<GameEvent<GameObject*>> hitEvent;    // with the struck object
    std::shared_ptr<BoolVariable> music;
    std::shared_ptr<BoolVariable> sound;
    std::shared_ptr<BoolVariable> vibration;
    PublishingService* publishing = nullptr;  // answers the A/B sample
    Haptics* haptics = nullptr;
    CueLog* cueLog = nullptr;                 // every cue given, when set

    void Start() override;

    // Handlers, connected in Start.
    void OnMusicChanged(bool on);
    void OnHealthChanged(int now, int before);
    void OnBattleModeChanged(bool inTrigger);
    void OnUnlock(int slotID);
    void OnItemTransfer(StackItem* item);
    void OnGenerateItem(StackItem* item);
    void OnOrderComplete();
    void OnUnlockTrigger();
    void OnBattleStart();
    void OnWholeEnemyDie();
    void OnSink();
    void OnHit(GameObject* struck);

private:
    void PlayHaptic(HapticType type);
    void PlaySound(const std::string& key);
    void PlayMusic(const std::string& key);
    void Record(const char* kind, const std::string& key, const char* action = "");
    bool IsOn(const std::shared_ptr<BoolVariable>& setting) const { return setting && setting->Value(); }
    // Strictly later than last + RateLimit, with clock readings this close counting as equal.
    bool IsPastRateLimit(double last) const;

    double _lastGoldHapticTime = 0;  // s, game time of the last gold cue
    double _lastHitHapticTime = 0;   // s, game time of the last hit cue
};

}  // namespace dw
