#pragma once

#include "platform/core/Ref.h"

#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <string>

namespace dw {

class EnemyRaftController;
class FloatingJoystick;
class GameManager;
class GameObject;
class OwnerController;
class PublishingService;
class Scene;
struct EnemyRaftData;
struct FighterTuning;

// The autoplay demo's brain. It plays the raft game through the joystick only, as a person's
// hand would: it looks at the deck (gold on the floor, what clients want, what the bag holds,
// which points it can pay) and steers the player towards the next useful place. It never
// moves the player or calls a station itself.
//
// Once it has an armed bot and its side is not clearly outmatched it walks onto the battle
// trigger, presses the battle button and picks the weakest raft not yet beaten on the map (the
// presses are its only clicks). In the fight it joins its crew on the enemy deck while it is
// healthy and falls back home when hurt; after a win it collects the treasure and walks home
// so the raft sinks.
class AutoPlayer {
public:
    static constexpr double ThinkInterval = 0.25;  // s of game time between two choices of goal
    static constexpr float ArriveRadius = 0.35f;   // m from a goal at which the stick is let go
    static constexpr float SlowRadius = 1.0f;      // m within which the stick eases off
    static constexpr float OutmatchedRatio = 2.0f; // the crew's strength that goes at once against an enemy's
    static constexpr float RetreatHealth = 0.4f;   // of full health, below which it falls back home
    static constexpr float GateMargin = 0.8f;      // m inside the gate's edges it aims for
    static constexpr double BattlePatience = 165;  // s it waits at most for a stronger crew, after a battle or the first weapon
    static constexpr double RewardedPatience = 8;  // s it stands on a rewarded point that has not opened
    static constexpr double RewardedRest = 60;     // s before it tries that point again

    // With the fighters' tuning it weighs both sides by their weapons; without, it counts heads.
    AutoPlayer(Scene& scene, const PublishingService* publishing,
               std::shared_ptr<const FighterTuning> fighters = nullptr);

    // Chooses (now and then) and steers (every frame) by setting the joystick's direction.
    void Steer();

    // What the brain is after, for the progress line.
    const std::string& Goal() const { return _goal; }

private:
    struct Target {
        std::string name;
        Ref<GameObject> place;      // the station or pile to stand in
        glm::vec3 point{0.0f};      // world point to walk to
    };

    void Think(OwnerController& player);
    bool PickTarget(OwnerController& player, Target& out);
    // Where to be while a battle runs.
    void PickFightTarget(OwnerController& player, const GameManager& director, Target& out) const;
    // The battle trigger when the crew is ready to fight, pressing its button when standing on it.
    bool PickBattleTrigger(OwnerController& player, Target& out);
    // On the open map: presses the weakest raft's marker, or closes the map.
    void PickOnTheMap();
    // The index of the weakest raft it may fight now, or -1.
    int WeakestRaft() const;
    // `goal`, or the mouth of the gate between the decks when the way to it runs through a rail.
    // stepIn: once the late game has begun, a stop at the mouth but beside the gate steps further in
    // (the opening's runs keep the old way, so they save what they always saved).
    static glm::vec3 ThroughTheGate(const GameManager& director, glm::vec3 here, glm::vec3 goal, bool stepIn = false);
    float CrewStrength() const;
    float EnemyStrength(const EnemyRaftData& raft) const;

    Scene& _scene;
    const PublishingService* _publishing;
    std::shared_ptr<const FighterTuning> _fighters;
    Ref<FloatingJoystick> _joystick;
    Target _target;
    std::string _goal = "looking around";
    double _nextThink = 0;  // s, game time
    double _lastBattleEnd = 0;  // s, game time a battle was last seen running
    double _armedSince = 0;     // s, game time since which some bot has carried a weapon
    int _onRewardedSlot = -1;   // the rewarded point it stands on, by slot
    double _onRewardedSince = 0;  // s, game time it stepped onto it
    std::map<int, double> _restFromRewarded;  // slot: game time before which it leaves that point be
};

}  // namespace dw
