#pragma once

#include "platform/observable/Event.h"

#include <glm/vec3.hpp>

#include <memory>

namespace dw {

class BattleMapController;
class DataManager;
class GameManager;
class GameObject;
class PublishingService;
class Scene;
class TemplateRegistry;
struct ChapterTuning;
struct FighterTuning;

// What the battle templates connect to in the running game. Anything left empty stays
// unconnected (tests build them on their own).
struct BattleContext {
    std::shared_ptr<DataManager> dataManager;
    PublishingService* publishing = nullptr;              // the reward raft's advert
    std::shared_ptr<const FighterTuning> fighter;         // the enemies' weapon, attack, health and death
    std::shared_ptr<GameEvent<>> wholeCrewDied;           // every raft's last enemy died
    std::shared_ptr<GameEvent<>> sinkEvent;               // a beaten raft starts sinking
    std::shared_ptr<GameEvent<>> closeBattleMapEvent;     // a marker started a battle, or the close button
    std::shared_ptr<GameEvent<>> openBattleMapEvent;      // the battle button was pressed
    std::shared_ptr<GameEvent<>> crewGenerateEvent;       // a bot joined: the markers' colours change
    std::shared_ptr<GameEvent<GameObject*>> hitEvent;     // an enemy's strike landed, with the struck object
};

// The enemy raft "Raft/EnemyRaft" (deck, rails on three sides, crew places, treasure pile and
// smoke; its open side faces +x, toward the player's raft), its crew member "EnemyCrew", and the
// battle map's marker "Raft/DummyRaft".
void RegisterBattleTemplates(TemplateRegistry& registry, const ChapterTuning& tuning, const BattleContext& context = {});

// The battle map screen: five marker places, the chapter title and a close button that raises
// the context's closeBattleMapEvent. Hidden until opened. Call inside the scene's Build.
BattleMapController& BuildBattleMap(Scene& scene, const ChapterTuning& tuning, const BattleContext& context);

// The battle's places around the player's raft, given to the director: the line-up point with
// its grid, the enemy raft's park and spawn points, the approach camera, and the gate in the
// raft's west rail ("RailWest", cut down to the enemy deck's width) that opens while they are docked.
void BuildBattleStage(GameObject& raft, GameManager& director, const ChapterTuning& tuning, glm::vec3 deckSize);

}  // namespace dw
