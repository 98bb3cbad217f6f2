#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"
#include "platform/services/Haptics.h"

#include <memory>
#include <string>

namespace dw {

class CueLog;
class GameObject;
class PublishingService;
class SoundController;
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
    Ref<GameObject> listener;                 // the player, whom the camera follows: effects
                                              // are placed left or right of them

    // How far to the side an effect sits at the most (of the way to one speaker), and at how
    // many metres to the side of the listener it gets there: a comfortable width, never one ear.
    static constexpr float WidestPan = 0.6f;
    static constexpr float PanDistance = 8.0f;  // m
    // The sea's volume under the battle's music, and how fast it goes there and back.
    static constexpr float SeaUnderBattle = 0.35f;
    static constexpr float SeaFadeSpeed = 0.5f;  // volume per second

    HapticManager() { SetTicks(TickUpdate); }

    void Start() override;
    // The sea follows the battle's music: down while it is heard, back up once it has gone.
    void Update() override;
    // Where a sound at `where` sits between the speakers, from the listener's side of it.
    float PanOf(const GameObject* where) const;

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
    void PlaySound(const std::string& key, const GameObject* where = nullptr);
    void PlayMusic(const std::string& key);
    void Record(const char* kind, const std::string& key, const char* action = "");
    bool IsOn(const std::shared_ptr<BoolVariable>& setting) const { return setting && setting->Value(); }
    // Strictly later than last + RateLimit, with clock readings this close counting as equal.
    bool IsPastRateLimit(double last) const;

    double _lastGoldHapticTime = 0;  // s, game time of the last gold cue
    double _lastHitHapticTime = 0;   // s, game time of the last hit cue
    bool _seaUnder = false;          // the sea is turned down under the battle's music
    Ref<SoundController> _seaTold;   // the sea sound that was last told so
};

}  // namespace dw
