#pragma once

#include "game/content/BattleTemplates.h"
#include "game/content/ChapterTuning.h"
#include "game/content/CrewTuning.h"
#include "game/content/FighterTuning.h"
#include "game/content/FrontEnd.h"
#include "game/content/GameState.h"
#include "game/content/GeneratorTuning.h"
#include "game/content/LateGameTuning.h"
#include "game/content/PlayerTuning.h"
#include "game/content/RaftLayout.h"
#include "game/content/StationTuning.h"
#include "game/content/UnlockTuning.h"
#include "game/start/GameSettings.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/Haptics.h"
#include "platform/services/PublishingService.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class BattleMapController;
class CueLog;
class DataManager;
class GameManager;
class LateGame;
class OnBoardingController;
class OwnerController;
class PhysicsWorld;
class PrefsStore;
class SoundBanks;
class StackController;
class StackItem;

struct RaftGameOptions {
    std::filesystem::path saveDirectory;                   // holds prefs.sqlite3 and analytics.jsonl
    std::filesystem::path dataDirectory = DataDirectory();  // designer data
    uint64_t seed = 1;                                     // the game's random generator's seed
    AdsMode ads = AdsMode::Shown;                          // how the publishing stand-in answers
    std::vector<std::string> samples;                      // A/B samples the player belongs to
    // When samples is empty: the data's default samples for this front end ("window" or
    // "headless"); empty takes none.
    std::string defaultSamplesFor;
    std::shared_ptr<CueLog> cueLog;                        // every feedback cue, when set
    bool autoCloseAdverts = true;                          // headless: adverts close themselves
    bool commitInBackground = false;                       // saves commit on the store's writer thread
};

// The game events and shared variables of the raft scene, made once and handed to every
// component that raises or hears them.
struct RaftEvents {
    std::shared_ptr<GameEvent<>> battleStarted = std::make_shared<GameEvent<>>("battleStarted");
    std::shared_ptr<GameEvent<>> battleEnded = std::make_shared<GameEvent<>>("battleEnded");
    std::shared_ptr<GameEvent<int>> slotUnlocked = std::make_shared<GameEvent<int>>("slotUnlocked");
    std::shared_ptr<GameEvent<>> unlockPointEntered = std::make_shared<GameEvent<>>("unlockPointEntered");
    std::shared_ptr<GameEvent<>> orderComplete = std::make_shared<GameEvent<>>("orderComplete");
    std::shared_ptr<GameEvent<>> cantSell = std::make_shared<GameEvent<>>("cantSell");
    std::shared_ptr<GameEvent<StackItem*>> itemGenerated = std::make_shared<GameEvent<StackItem*>>("itemGenerated");
    std::shared_ptr<GameEvent<StackItem*>> itemTransferred = std::make_shared<GameEvent<StackItem*>>("itemTransferred");
    std::shared_ptr<GameEvent<>> firstPress = std::make_shared<GameEvent<>>("firstPress");
    std::shared_ptr<GameEvent<>> crewGenerated = std::make_shared<GameEvent<>>("crewGenerated");
    std::shared_ptr<GameEvent<>> openBattleMap = std::make_shared<GameEvent<>>("openBattleMap");
    std::shared_ptr<GameEvent<>> closeBattleMap = std::make_shared<GameEvent<>>("closeBattleMap");
    std::shared_ptr<GameEvent<>> wholeCrewDied = std::make_shared<GameEvent<>>("wholeCrewDied");  // an enemy raft's last enemy
    std::shared_ptr<GameEvent<>> enemyRaftSinking = std::make_shared<GameEvent<>>("enemyRaftSinking");
    std::shared_ptr<GameEvent<GameObject*>> hit = std::make_shared<GameEvent<GameObject*>>("hit");  // any landed blow
    std::shared_ptr<BoolVariable> inBattleTrigger = MakeVariable<bool>("inBattleTrigger", false);
    std::shared_ptr<BoolVariable> isBattleMode = MakeVariable<bool>("isBattleMode", false);
    std::shared_ptr<IntVariable> playerHealth = MakeVariable<int>("playerHealth", 100);
};

// The raft game scene with everything it stands on: the preference store, the data store,
// physics, the services and the templates. Windows, tests, benchmarks and the headless runner
// all drive one of these with a clock of their own.
class RaftGame {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;  // s, the headless frame

    // Loads the designer data (DataError), then opens the store (PrefsError) and wakes the scene.
    // The sound recipes are read only for a player in the sample that hears sound.
    explicit RaftGame(RaftGameOptions options);
    ~RaftGame();
    RaftGame(const RaftGame&) = delete;
    RaftGame& operator=(const RaftGame&) = delete;

    // This game's random source, sound service and director answer to their single names from
    // now on. Every call below does it first; a driver that reaches them between frames (two
    // games taking turns) calls it itself.
    void MakeCurrent() { _state.MakeCurrent(); }

    // One frame of the game, the front end's part at its points: every window and headless
    // frame is this one.
    void Frame(float deltaSeconds, FrontEnd& front);
    // A frame with nobody at the front (tests, benchmarks).
    void Frame(float deltaSeconds = FrameTime) {
        FrontEnd none;
        Frame(deltaSeconds, none);
    }
    // Runs whole headless frames until `seconds` of game time have passed.
    void RunSeconds(double seconds);
    // The application went to the background or came back.
    void Pause(bool paused);
    // Ends the scene (the director saves). Safe to call twice.
    void End();

    Scene& GetScene() { return *_scene; }
    DataManager& Data() { return *_dataManager; }
    PrefsStore& Prefs() { return *_prefs; }
    GameManager* Director() const { return _director.Get(); }
    StackController* GroundStack() const { return _groundStack.Get(); }
    OwnerController* Player() const { return _player.Get(); }
    OnBoardingController* Tutorial() const { return _tutorial.Get(); }
    BattleMapController* BattleMap() const { return _battleMap.Get(); }
    LateGame* Late() const { return _lateGame.Get(); }  // none while the late game is switched off
    const LateGameTuning& LateTuning() const { return *_lateGameTuning; }
    PublishingService& Publishing() { return _publishing; }
    Haptics& GetHaptics() { return _haptics; }
    const SoundBanks& Sounds() const { return *_sounds; }  // empty for a player who hears no sound
    const RaftEvents& Events() const { return _events; }
    const RaftLayout& Layout() const { return _layout; }
    const GameSettings& Settings() const { return _settings; }
    std::shared_ptr<const FighterTuning> Fighters() const { return _fighterTuning; }
    // Stations standing on the raft now (unlock points not counted).
    int StationCount() const;

private:
    void RegisterTemplates();
    void BuildScene();
    void BuildRaft(GameObject& raft);
    void BuildUi();
    BattleContext MakeBattleContext();
    void BuildFeedback();

    GameState _state;  // outlives everything that may reach it
    RaftGameOptions _options;
    RaftLayout _layout;
    GameSettings _settings;
    PlayerTuning _playerTuning;
    StationTuning _stationTuning;
    UnlockTuning _unlockTuning;
    GeneratorTuning _generatorTuning;
    std::shared_ptr<const FighterTuning> _fighterTuning;
    CrewTuning _crewTuning;
    ChapterTuning _chapterTuning;
    std::shared_ptr<const LateGameTuning> _lateGameTuning;
    std::unique_ptr<PrefsStore> _prefs;  // opened once every designer file has been read
    Analytics _analytics;
    PublishingService _publishing;
    Haptics _haptics;
    std::shared_ptr<SoundBanks> _sounds;
    RaftEvents _events;
    std::shared_ptr<DataManager> _dataManager;
    TemplateRegistry _templates;
    std::unique_ptr<PhysicsWorld> _physics;  // outlives the scene's bodies
    std::unique_ptr<Scene> _scene;           // ends first, while the store still exists
    Ref<GameManager> _director;
    Ref<StackController> _groundStack;
    Ref<OwnerController> _player;
    Ref<OnBoardingController> _tutorial;
    Ref<BattleMapController> _battleMap;
    Ref<LateGame> _lateGame;
};

}  // namespace dw
