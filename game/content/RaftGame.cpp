/*
 * Puts the whole game together and drives it frame by frame. The constructor reads the designer's
 * files, opens the save, registers the object templates and then builds the scene from them; that
 * order matters, because the templates carry the data store and events that the built objects use.
 * The parts seldom call each other directly: they share the events and variables in _events and
 * the records in the DataManager, which are handed out here. Frame then advances input, adverts,
 * sound and scene in a fixed order, and End takes the scene down.
 */
#include "game/content/RaftGame.h"

#include "game/battle/AttackController.h"
#include "game/battle/BattleMapController.h"
#include "game/content/LateGame.h"
#include "game/battle/CrewMeshController.h"
#include "game/battle/DamageUIEffect.h"
#include "game/battle/DragToMoveScreen.h"
#include "game/battle/TargetPointer.h"
#include "game/content/BattleTemplates.h"
#include "game/content/CrewTemplates.h"
#include "game/content/EffectTemplates.h"
#include "game/content/FighterTemplates.h"
#include "game/content/GeneratorTemplates.h"
#include "game/content/ItemTemplates.h"
#include "game/content/Look.h"
#include "game/content/PlayerTemplate.h"
#include "game/content/ShapeKinds.h"
#include "game/content/StackLayout.h"
#include "game/content/StationTemplates.h"
#include "game/content/TemplateParts.h"
#include "game/content/UnlockPointTemplate.h"
#include "game/feedback/HapticManager.h"
#include "game/feedback/ParticleController.h"
#include "game/feedback/StationPop.h"
#include "game/feedback/SoundBanks.h"
#include "game/feedback/SoundManager.h"
#include "game/player/CustomCameraFollow.h"
#include "game/player/GoldView.h"
#include "game/player/GridController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/DebugConsoleManager.h"
#include "game/start/GameManager.h"
#include "game/start/UnlockPointHolder.h"
#include "game/stations/BattleTrigger.h"
#include "game/stations/WeaponGenerator.h"
#include "game/tutorial/OnBoardingController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Random.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

#include <cmath>

namespace dw {

namespace {
constexpr float WallThickness = 0.4f;  // m, the raft's rails
constexpr float DragHintFade = 0.4f;   // s

// "Drag anywhere to move" low on the screen of a new game. It fades away at the first press, or
// once the guide's first step is done for a player who moves by keys or stick.
GameObject& BuildDragHint(Scene& scene, const std::shared_ptr<GameEvent<>>& firstPress,
                          const std::shared_ptr<IntVariable>& playerLevel) {
    // Either event may be null; the hint then simply does not listen for it. The canvas group made
    // here is the one the screen component is given to fade.
    GameObject& hint = scene.CreateObject("DragToMove");
    hint.AddComponent<Canvas>().space = Canvas::Space::Screen;
    auto& group = hint.AddComponent<CanvasGroup>();
    // With both switches off, presses pass through the hint, so a drag that begins on top of it
    // still reaches the game.
    group.interactable = false;
    group.blocksRaycasts = false;
    // Wide enough for the window's longer words, which name the keys and a pad.
    auto& rect = Place(hint, {600.0f, 56.0f}, {0.0f, -70.0f});
    // Anchor y runs from 0 at the top of the screen to 1 at the bottom, and offsets grow
    // downwards, so -70 puts the hint 70 units above the bottom edge, centred.
    rect.anchor = {0.5f, 1.0f};
    hint.AddComponent<UIImage>().color = {0.09f, 0.15f, 0.22f, 0.8f};
    GameObject& label = scene.CreateObject("Label", &hint);
    // The label takes its size, offset and anchor from the background's rectangle, so a change to
    // the hint's place moves the words with it.
    Place(label, rect.size, rect.offset).anchor = rect.anchor;
    auto& text = label.AddComponent<UIText>();
    text.text = "Drag anywhere to move";
    text.fontSize = 24.0f;
    text.bold = true;
    text.color = {0.94f, 0.97f, 1.0f, 1.0f};
    auto& screen = hint.AddComponent<DragToMoveScreen>();
    screen.canvasGroup = &group;
    screen.fadeDuration = DragHintFade;
    if (firstPress) screen.Listen(*firstPress, [&screen] { screen.DisableScreen(); });
    if (playerLevel) {
        // A new game is at level 0. A change to 1 or more dismisses the hint; a change that leaves
        // the level at 0 does not.
        screen.Listen(playerLevel->changed, [&screen](int level) {
            if (level > 0) screen.DisableScreen();
        });
    }
    return hint;
}
}

// C++ initialises members in the order the class declares them, not in the order of this list.
// _options must therefore be declared before everything loaded from its directory, and _layout
// before _crewTuning, which is given the number of crew places in the layout.
RaftGame::RaftGame(RaftGameOptions options)
    : _options(std::move(options)),
      _layout(RaftLayout::Load(_options.dataDirectory)),
      _settings(GameSettings::Load(_options.dataDirectory)),
      _playerTuning(PlayerTuning::Load(_options.dataDirectory)),
      _stationTuning(StationTuning::Load(_options.dataDirectory)),
      _unlockTuning(UnlockTuning::Load(_options.dataDirectory)),
      _generatorTuning(GeneratorTuning::Load(_options.dataDirectory)),
      _fighterTuning(std::make_shared<FighterTuning>(FighterTuning::Load(_options.dataDirectory))),
      _crewTuning(CrewTuning::Load(_options.dataDirectory, static_cast<int>(_layout.crewPlaces.size()))),
      _chapterTuning(ChapterTuning::Load(_options.dataDirectory)),
      _lateGameTuning(std::make_shared<LateGameTuning>(LateGameTuning::Load(_options.dataDirectory))),
      _analytics(_options.saveDirectory) {
    // Must come before the calls to Random and SoundManager below, which are made by class name
    // and so act on whichever game is current.
    MakeCurrent();
    // Everything that can be wrong with the designer data is found before the save is touched.
    UnlockPointHolder unlockPoints = UnlockPointHolder::Load(_options.dataDirectory, static_cast<int>(_layout.slots.size()));
    // An explicit list of samples wins. The default ones are looked up when that list is empty and
    // defaultSamplesFor names something; with both empty the player is in no added sample.
    const auto samples = _options.samples.empty() && !_options.defaultSamplesFor.empty()
                             ? PublishingService::DefaultSamples(_options.dataDirectory, _options.defaultSamplesFor)
                             : _options.samples;
    // The samples have to be in place before IsInSample is asked below, or the sound recipes would
    // be skipped for a player who should hear them.
    for (const auto& sample : samples) _publishing.AddSample(sample);
    _publishing.SetInterstitialInterval(PublishingService::DefaultInterstitialInterval(_options.dataDirectory));
    // Only a player in the sample that hears the game is ever played a sound: for everyone else
    // the recipes stay unread, and a start does not pay for them.
    _sounds = std::make_shared<SoundBanks>(_publishing.IsInSample(HapticManager::Sample)
                                               ? SoundBanks::Load(_options.dataDirectory)
                                               : SoundBanks{});

    // The store comes first because the DataManager is built on a reference to it, and it has to
    // outlive that use.
    _prefs = std::make_unique<PrefsStore>(_options.saveDirectory);
    _dataManager = std::make_shared<DataManager>(*_prefs);
    _dataManager->commitInBackground = _options.commitInBackground;
    // The unlock points were loaded and checked above, before the save was opened; here they move
    // into the data store, and the local variable is not used again.
    _dataManager->unlockPointHolder = std::move(unlockPoints);
    // Seeded before the templates and the scene exist, so that random draws made while they are
    // built already follow the given seed.
    Random::Seed(_options.seed);
    _publishing.SetAdsMode(_options.ads);
    _publishing.SetAutoClose(_options.autoCloseAdverts);

    SoundManager::SetBanks(_sounds);
    SoundManager::Seed(_options.seed);
    // A device that really plays gets every bank's samples made now, on worker threads.
    if (Audio::Device()->NeedsSamples()) _sounds->PrepareAll();

    // Registration precedes the scene because BuildScene instantiates objects by template name.
    // The scene keeps a pointer to this same registry, so objects created later in play come from
    // it too.
    RegisterTemplates();
    _scene = std::make_unique<Scene>(&_templates);
    _physics = std::make_unique<PhysicsWorld>(*_scene);
    BuildScene();
}

// Harmless when End was already called by hand: it returns at once when there is no scene left.
RaftGame::~RaftGame() { End(); }

// Each context below receives shared pointers to the same events and the same data store. That is
// how a battle started in one place reaches fighters, crew, stations, unlock points and generators
// without these knowing each other. A template given a different event object would stay silent.
void RaftGame::RegisterTemplates() {
    RegisterItemTemplates(_templates);
    RegisterUnlockParticleTemplate(_templates);
    // This health variable is also given to the damage overlay in BuildUi and to the haptics in
    // BuildFeedback, so all three follow one number.
    RegisterPlayerTemplates(_templates, _playerTuning, _fighterTuning, _events.playerHealth);

    FighterContext fighters;
    fighters.isBattleMode = _events.isBattleMode;
    fighters.battleStartedEvent = _events.battleStarted;
    fighters.battleEndEvent = _events.battleEnded;
    fighters.healthBarOffset = _playerTuning.healthBarOffset;
    fighters.healthBarSmoothFactor = _playerTuning.healthBarSmoothFactor;
    RegisterFighterTemplates(_templates, *_fighterTuning, fighters);
    // The data store is handed the linking function rather than calling it by name, so it can join
    // a health bar to a fighter through this hook.
    _dataManager->RegisterHealthBarWiring(LinkHealthBar);

    CrewContext crew;
    crew.dataManager = _dataManager;
    crew.publishing = &_publishing;
    crew.crewGenerateEvent = _events.crewGenerated;
    crew.battleStartedEvent = _events.battleStarted;
    crew.battleEndEvent = _events.battleEnded;
    crew.fighter = _fighterTuning;
    crew.hitEvent = _events.hit;
    RegisterCrewTemplates(_templates, _crewTuning, crew);
    // Before the scene: the director's wake-up builds the saved crew and hiring platforms.
    RegisterCrewInitializers(*_dataManager);

    StationContext stations;
    stations.dataManager = _dataManager;
    stations.battleStartedEvent = _events.battleStarted;
    stations.battleEndEvent = _events.battleEnded;
    stations.orderCompleteEvent = _events.orderComplete;
    stations.cantSellEvent = _events.cantSell;
    stations.generateItemEvent = _events.itemGenerated;
    RegisterStationTemplates(_templates, _stationTuning, stations);

    UnlockPointContext points;
    points.dataManager = _dataManager;
    points.publishing = &_publishing;
    points.onUnlock = _events.slotUnlocked;
    points.ownerTriggerEvent = _events.unlockPointEntered;
    points.battleStartedEvent = _events.battleStarted;
    points.battleEndEvent = _events.battleEnded;
    RegisterUnlockPointTemplate(_templates, _unlockTuning, points);

    RegisterBattleTemplates(_templates, _chapterTuning, MakeBattleContext());
    RegisterLateGameTemplates(_templates);

    // Sets the data store's upgrade price list, so it runs before the store's Init.
    GeneratorContext generators;
    generators.dataManager = _dataManager;
    generators.publishing = &_publishing;
    generators.battleStartedEvent = _events.battleStarted;
    generators.battleEndEvent = _events.battleEnded;
    generators.generateItemEvent = _events.itemGenerated;
    generators.inBattleTrigger = _events.inBattleTrigger;
    generators.battleButtonEvent = _events.openBattleMap;
    // Asked through a function because no director exists yet at registration. The current one is
    // looked up at each call, and without one the answer is false.
    generators.isTargetSelected = [] { return GameManager::Instance() && GameManager::Instance()->isTargetSelected; };
    RegisterGeneratorTemplates(_templates, _generatorTuning, generators);
    // Ties a record type and a station name to the step that hands the saved record to the built
    // object. An object without the expected component is passed over, and its record is not used.
    _dataManager->RegisterInitializer<WeaponGeneratorData>(
        "WeaponGenerator", [](GameObject& station, std::shared_ptr<WeaponGeneratorData> record) {
            if (auto* generator = station.GetComponent<WeaponGenerator>()) generator->Init(std::move(record));
        });
    _dataManager->RegisterInitializer<BattleTriggerData>(
        "BattleTrigger", [](GameObject& station, std::shared_ptr<BattleTriggerData> record) {
            if (auto* trigger = station.GetComponent<BattleTrigger>()) trigger->Init(std::move(record));
        });
}

// Called twice, for the battle templates and for the battle map. Each call returns a fresh struct,
// but its pointers lead to the same shared objects, so an event raised by the map is the one the
// templates' objects listen to.
BattleContext RaftGame::MakeBattleContext() {
    BattleContext battles;
    battles.dataManager = _dataManager;
    battles.publishing = &_publishing;
    battles.fighter = _fighterTuning;
    battles.wholeCrewDied = _events.wholeCrewDied;
    battles.sinkEvent = _events.enemyRaftSinking;
    battles.closeBattleMapEvent = _events.closeBattleMap;
    battles.openBattleMapEvent = _events.openBattleMap;
    battles.crewGenerateEvent = _events.crewGenerated;
    battles.hitEvent = _events.hit;
    return battles;
}

// Everything is created inside a single Build call. The director is created first but gets most of
// its fields near the end, once the player, water and ground stack they point to exist. The saved
// data can be relied on after Build returns, not inside the callback.
void RaftGame::BuildScene() {
    Scene& scene = *_scene;
    // Declared outside the callback because the decision to keep or destroy the hint falls after
    // Build.
    Ref<GameObject> dragHint;
    scene.Build([&] {
        // The director comes first so that it wakes before everything else.
        GameObject& directorObject = scene.CreateObject("GameManager");
        auto& director = directorObject.AddComponent<GameManager>();

        scene.CreateObject("Joystick").AddComponent<FloatingJoystick>();

        GameObject& sea = scene.CreateObject("Sea");
        sea.SetLocalPosition({0.0f, -0.3f, 0.0f});
        auto& water = AddLook(sea, MeshShape::Plane, {_layout.seaSize, 0.0f, _layout.seaSize}, "Sea", _layout.seaColor);
        water.sharedMaterial->noiseTexture = true;

        GameObject& raft = scene.CreateObject("Raft");
        // Has to run before the loops below, which look up the slots and crew places that it
        // creates.
        BuildRaft(raft);

        for (size_t i = 0; i < _layout.slots.size(); ++i) {
            // The names must match those given in BuildRaft. Position i in the director's list is
            // slot i of the layout, so with three slots the list holds Slot0, Slot1 and Slot2 in
            // that order.
            director.slots.emplace_back(raft.FindChild("Slots")->FindChild("Slot" + std::to_string(i)));
        }
        for (size_t i = 0; i < _layout.crewPlaces.size(); ++i) {
            director.crewSpawnPoints.emplace_back(raft.FindChild("CrewPlaces")->FindChild("CrewPlace" + std::to_string(i)));
        }

        auto* ground = raft.FindChild("GroundGoldStack");
        // Kept in a member because the director needs the same pile further down.
        _groundStack = ground->GetComponent<StackController>();
        AddFreeGoldPile(*_groundStack, _playerTuning.freeGoldTriggerRadius);

        // The player after the stations' slots exist: its start step reads the data store.
        GameObject& spawn = scene.CreateObject("PlayerSpawn", &raft);
        // The position is relative to the raft, since the spawn object is the raft's child. The
        // player is placed under the raft as well.
        spawn.SetLocalPosition(_layout.playerSpawn);
        // If no player comes out of this, _player is not set here, which is why later steps test
        // it before reaching through it.
        if (GameObject* player = scene.Instantiate("Player", &raft)) {
            player->name = "Player";
            PlayerLinks links;
            links.dataManager = _dataManager;
            links.firstTimeClickEvent = _events.firstPress;
            links.spawnPosition = &spawn;
            links.itemTransferEvent = _events.itemTransferred;
            _player = &LinkPlayer(*player, links);
            // The attack controller exists when the character was built with a fighter tuning, so
            // it is tested before the hit event is attached. The haptics listen to this same
            // event.
            if (_player->attackController) _player->attackController->hitEvent = _events.hit;
        }
        // The window's camera follows the player along the raft, as the designer's values say.
        GameObject& cameraFollow = scene.CreateObject("CameraFollow");
        cameraFollow.AddComponent<CameraRig>();
        auto& follow = cameraFollow.AddComponent<CustomCameraFollow>();
        follow.Speed = _playerTuning.cameraSpeed;
        follow.offset = _playerTuning.cameraOffset;
        follow.isSetYReset = _playerTuning.cameraSetYReset;
        // The raft is the reference object for the follow, while the target set below is the
        // player's crew controller.
        follow.anchor = &raft;
        if (_player) follow.SetTarget(_player->crewController.Get());

        // The ring under whatever the player strikes, and the player's own bar in battles.
        if (GameObject* marker = scene.Instantiate(TargetPointerTemplate)) {
            if (auto* pointer = marker->GetComponent<TargetPointer>(); pointer && _player) {
                pointer->attackController = _player->gameObject().GetComponent<AttackController>();
            }
        }
        // The condition comes before Instantiate so that no bar without an owner is left in the
        // scene when there is no player.
        if (GameObject* bar = _player ? scene.Instantiate(HealthBarTemplate) : nullptr) {
            bar->name = "PlayerHealthBar";
            LinkPlayerHealthBar(_player->gameObject(), *bar);
        }
        if (GameObject* bin = scene.Instantiate("TrashBin", &raft)) {
            bin->SetLocalPosition(_layout.trashBin);
            LinkTrashBin(*bin, _dataManager, _events.cantSell);
        }

        GameObject& tutorialObject = scene.CreateObject("OnBoarding");
        auto& tutorial = tutorialObject.AddComponent<OnBoardingController>();
        // The guide gets plain pointers and shared variables, all of which exist by now: the
        // player was linked above and the data store was made in the constructor.
        tutorial.owner = _player;
        tutorial.dataManager = _dataManager;
        tutorial.clientLevel = _dataManager->clientLevel;
        tutorial.ownerGold = _dataManager->playerGoldAmount;
        tutorial.playerLevel = _dataManager->playerLevel;
        tutorial.isBattleMode = _events.isBattleMode;
        tutorial.publishing = &_publishing;
        tutorial.analytics = &_analytics;
        _tutorial = &tutorial;

        BuildUi();
        // Built before the late game, which is given this map below.
        _battleMap = &BuildBattleMap(scene, _chapterTuning, MakeBattleContext());
        BuildFeedback();

        // Every fighter on the raft gathers its meshes for the hit flash as a battle starts,
        // weapons included.
        director.Listen(*_events.battleStarted, [&scene] {
            // The search is made anew at each battle's start, so crew who joined since the last
            // battle are included. A list gathered while building would miss them.
            for (CrewMeshController* flash : scene.FindComponents<CrewMeshController>()) flash->OnBattleStart();
        });

        BuildBattleStage(raft, director, _chapterTuning, _layout.deckSize);
        director.owner = _player;
        director.battleStartedEvent = _events.battleStarted;
        director.battleEndEvent = _events.battleEnded;
        director.isBattleMode = _events.isBattleMode;
        // This is the renderer of the sea's surface created at the top of the callback, not a
        // separate shader object.
        director.waterShader = &water;
        director.dataManager = _dataManager;
        director.groundStack = _groundStack;
        director.analytics = &_analytics;
        director.publishing = &_publishing;
        director.autosaveInterval = _settings.autosaveInterval;
        _director = &director;

        // Made on every start, because the saved level is not yet known at this point; a returning
        // player's hint is removed after Build.
        dragHint = &BuildDragHint(scene, _events.firstPress, _dataManager->playerLevel);
        // Switched off, the late game is not even in the scene: the game is the opening's for ever.
        if (_lateGameTuning->enabled) {
            auto& late = scene.CreateObject("LateGame").AddComponent<LateGame>();
            late.dataManager = _dataManager;
            late.tuning = _lateGameTuning;
            late.playerLevel = _dataManager->playerLevel;
            late.battleMap = _battleMap;
            late.publishing = &_publishing;
            late.analytics = &_analytics;
            late.openingSteps = OnBoardingController::StepCount;
            // The number of places on the enemy raft comes from the chapter data, so a change
            // there reaches the late game without a second setting.
            late.enemyCrewPlaces = static_cast<int>(_chapterTuning.enemyRaft.crewPlaces.size());
            _lateGame = &late;
        }
    });
    // The data is loaded now: only a new game keeps the hint.
    if (dragHint && _dataManager->playerLevel->Value() > 0) scene.Destroy(dragHint.Get());
}

// The raft's origin lies at the centre of the deck's top surface, and all positions here are
// measured from it. BuildScene finds the parts again by the names given here, so a name changed in
// one place must change in the other.
void RaftGame::BuildRaft(GameObject& raft) {
    Scene& scene = *_scene;
    GameObject& deck = scene.CreateObject("Deck", &raft);
    deck.tag = "RaftSpace";
    // The box is lowered by half its thickness so that its top face is at height 0. A deck 0.5
    // thick has its centre at -0.25 and reaches from -0.5 to 0.
    auto& planks = AddLook(deck, MeshShape::Box, _layout.deckSize, "Planks", {0.62f, 0.44f, 0.26f},
                           {0.0f, -_layout.deckSize.y / 2, 0.0f});
    planks.castShadows = false;
    planks.sharedMaterial->pattern = SurfacePattern::Boards;
    auto& deckSpace = deck.AddComponent<Collider>();
    deckSpace.shape = Collider::Shape::Box;
    // Colliders are flat: the two numbers are the extents along x and z, and the deck's thickness
    // plays no part.
    deckSpace.size = {_layout.deckSize.x, _layout.deckSize.z};
    // A trigger reports who stands inside without pushing them out. As a solid shape it would
    // collide with the very characters that walk on it.
    deckSpace.isTrigger = true;
    deckSpace.meets = ShapeKind::Owner;  // only the player asks whether it stands on the raft

    // Rails along the four edges keep everyone on the deck.
    const float halfX = _layout.deckSize.x / 2, halfZ = _layout.deckSize.z / 2;
    // Each rail lies just outside its edge, with its inner face on it. For a deck 10 wide, halfX
    // is 5 and the east rail's centre is 5.2, so it spans 5.0 to 5.4. The north and south rails
    // are two thicknesses longer, 10.8 here, and close the corners; the other two keep the plain
    // deck depth and so do not overlap them.
    const struct {
        const char* name;
        glm::vec3 position;
        glm::vec2 size;
    } rails[] = {
        {"RailNorth", {0, 0, halfZ + WallThickness / 2}, {_layout.deckSize.x + 2 * WallThickness, WallThickness}},
        {"RailSouth", {0, 0, -halfZ - WallThickness / 2}, {_layout.deckSize.x + 2 * WallThickness, WallThickness}},
        {"RailEast", {halfX + WallThickness / 2, 0, 0}, {WallThickness, _layout.deckSize.z}},
        {"RailWest", {-halfX - WallThickness / 2, 0, 0}, {WallThickness, _layout.deckSize.z}},
    };
    for (const auto& rail : rails) {
        GameObject& wall = scene.CreateObject(rail.name, &raft);
        wall.SetLocalPosition(rail.position);
        auto& collider = wall.AddComponent<Collider>();
        collider.shape = Collider::Shape::Box;
        collider.size = rail.size;
        // The second number of the flat size is the depth along z, hence its place in the third
        // component. Raised by half its height of 0.35, the rail stands on the deck instead of
        // sinking into it.
        AddLook(wall, MeshShape::Box, {rail.size.x, 0.35f, rail.size.y}, "Rail", {0.45f, 0.30f, 0.18f},
                {0.0f, 0.175f, 0.0f});
    }

    GameObject& slotsRoot = scene.CreateObject("Slots", &raft);
    for (size_t i = 0; i < _layout.slots.size(); ++i) {
        // The index is part of the name, and BuildScene rebuilds the same name to find the slot.
        // Crew places below work the same way.
        GameObject& slot = scene.CreateObject("Slot" + std::to_string(i), &slotsRoot);
        slot.SetLocalPosition(_layout.slots[i]);
    }
    GameObject& crewRoot = scene.CreateObject("CrewPlaces", &raft);
    for (size_t i = 0; i < _layout.crewPlaces.size(); ++i) {
        GameObject& place = scene.CreateObject("CrewPlace" + std::to_string(i), &crewRoot);
        place.SetLocalPosition(_layout.crewPlaces[i]);
    }

    // Placed on the raft under the name by which BuildScene fetches its StackController.
    AddStackObject(raft, "GroundGoldStack", _layout.groundGoldStack);
}

// Needs the data store, for the gold counter, but not the player: the overlay watches the shared
// health variable instead of the character. Places are given as an anchor on the screen, from 0 to
// 1, plus an offset in which y grows downwards.
void RaftGame::BuildUi() {
    Scene& scene = *_scene;
    GameObject& hud = scene.CreateObject("Hud");
    hud.AddComponent<Canvas>().space = Canvas::Space::Screen;
    GameObject& counter = scene.CreateObject("GoldCounter", &hud);
    auto& rect = counter.AddComponent<RectTransform>();
    rect.anchor = {0.5f, 0.0f};
    rect.offset = {0.0f, 40.0f};
    rect.size = {160.0f, 48.0f};
    // The window's HUD draws the counter its own way (its font, its pulse) from the view's text.
    AddGoldView(counter, _dataManager->playerGoldAmount).text->drawnApart = true;

    // The red edges that pulse when the player is hurt; presses go through it.
    GameObject& overlay = scene.CreateObject("DamageOverlay");
    overlay.AddComponent<Canvas>().space = Canvas::Space::Screen;
    auto& overlayGroup = overlay.AddComponent<CanvasGroup>();
    overlayGroup.interactable = false;
    overlayGroup.blocksRaycasts = false;
    // Stretched instead of sized, so the overlay covers the screen whatever its dimensions.
    overlay.AddComponent<RectTransform>().stretch = true;
    overlay.AddComponent<UIImage>().sprite = "Effects/DamageVignette";
    auto& damage = overlay.AddComponent<DamageUIEffect>();
    damage.health = IntReference(_events.playerHealth);
    damage.canvasGroup = &overlayGroup;

    // The log console shows after the sixth press of its hidden button.
    GameObject& console = scene.CreateObject("LogConsole", &hud);
    GameObject& button = scene.CreateObject("ConsoleButton", &hud);
    auto& buttonRect = button.AddComponent<RectTransform>();
    buttonRect.anchor = {1.0f, 0.0f};
    // With the anchor in the top right corner, this is 30 to the left of the right edge and 30
    // below the top.
    buttonRect.offset = {-30.0f, 30.0f};
    buttonRect.size = {40.0f, 40.0f};
    auto& consoleManager = button.AddComponent<DebugConsoleManager>();
    consoleManager.canvas = &console;
    auto& press = button.AddComponent<UIButton>();
    // The callback holds a Ref and tests it, so a click that arrives after the component is gone
    // does nothing.
    Ref<DebugConsoleManager> manager = &consoleManager;
    consoleManager.Listen(press.onClick, [manager] {
        if (manager) manager->OnButtonClick();
    });
}

// Joins sound, vibration and visual effects to the game purely by listening, so the rules of play
// need not know about them. It runs after the player is linked, because the player's object
// becomes the listener for the cues.
void RaftGame::BuildFeedback() {
    Scene& scene = *_scene;
    auto& cues = scene.CreateObject("HapticManager").AddComponent<HapticManager>();
    cues.health = _events.playerHealth;
    // This is the value the generators were given, not the isBattleMode shared by the fighters,
    // the guide and the director.
    cues.battleMode = _events.inBattleTrigger;
    cues.unlockEvent = _events.slotUnlocked;
    cues.itemTransferEvent = _events.itemTransferred;
    cues.generateItemEvent = _events.itemGenerated;
    cues.unlockTriggerEvent = _events.unlockPointEntered;
    cues.battleStartEvent = _events.battleStarted;
    cues.wholeEnemyDieEvent = _events.wholeCrewDied;
    cues.sinkEvent = _events.enemyRaftSinking;
    cues.hitEvent = _events.hit;
    cues.crewGenerateEvent = _events.crewGenerated;
    cues.orderCompleteEvent = _events.orderComplete;
    cues.music = _dataManager->music;
    cues.sound = _dataManager->sound;
    cues.vibration = _dataManager->vibration;
    cues.publishing = &_publishing;
    cues.haptics = &_haptics;
    // A plain pointer: the log stays owned by _options, which this game keeps as a member.
    cues.cueLog = _options.cueLog.get();
    if (_player) cues.listener = &_player->gameObject();

    auto& particles = scene.CreateObject("ParticleController").AddComponent<ParticleController>();
    Ref<ParticleController> particleRef = &particles;
    // One unlock drives several effects through the same event. Unlocking slot 3 plays the
    // particles for slot 3 here and pops the station on slot 3 below, while the haptics hear it as
    // well.
    particles.Listen(*_events.slotUnlocked, [particleRef](int slotID) {
        if (particleRef) particleRef->PlayUnlockParticle(slotID);
    });
    auto& pop = scene.CreateObject("StationPop").AddComponent<StationPop>();
    Ref<StationPop> popRef = &pop;
    pop.Listen(*_events.slotUnlocked, [popRef](int slotID) {
        if (popRef) popRef->PopStationOnSlot(slotID);
    });
}

// Counts the records in the data store's five station lists, not objects in the scene. Two stores,
// one factory and one weapon generator with the other lists empty give 4. Crew members and unlock
// points are not included.
int RaftGame::StationCount() const {
    const auto& d = *_dataManager;
    return static_cast<int>(d.store->list.size() + d.factory->list.size() + d.hr->list.size() +
                            d.weaponGenerator->list.size() + d.battleTrigger->list.size());
}

// Does nothing once End has run. The hold is read once, after the input, so the advert clock and
// the scene agree within a frame and an input that changes the hold counts at once. Time passed
// while held is dropped, not made up later, as the scene is not given it.
void RaftGame::Frame(float deltaSeconds, FrontEnd& front) {
    if (!_scene) return;
    // 0. This game's random source, sounds and director answer to their single names.
    MakeCurrent();
    // 1. The player's hands, then the autoplay demo's, into the scene.
    front.TakeInput();
    // 2. A game held (behind other windows, under its settings screen) only goes on sounding,
    //    so a switch flipped in the settings is heard at once.
    const bool held = front.Holds();
    // 3. The advert clock: an advert that closed or paid is known before the scene runs.
    if (!held) _publishing.Update(deltaSeconds);
    // 4. Sounds before the scene: what the scene asks for in this frame starts loading, and is
    //    heard, next frame.
    SoundManager::Frame(deltaSeconds);
    // 5. The scene (Scene::Frame): its clock, new components' starts, fixed steps with physics
    //    and triggers, updates, sequences (the director's autosave among them), tweens, late
    //    updates, destroys.
    if (!held) _scene->Frame(deltaSeconds);
    // 6. What the frame makes felt and seen.
    front.Show(deltaSeconds);
}

void RaftGame::RunSeconds(double seconds) {
    // Rounds to the nearest whole frame, so a quotient of 59.9999 from inexact division still
    // gives 60 frames, and 90.4 gives 90. Zero or negative seconds run none. There is no waiting
    // between frames.
    const auto frames = static_cast<long long>(std::llround(seconds / FrameTime));
    for (long long i = 0; i < frames; ++i) Frame(FrameTime);
}

// The game is made current first because objects that react to the pause may reach the random
// source, sounds or director by their single names.
void RaftGame::Pause(bool paused) {
    if (!_scene) return;
    MakeCurrent();
    _scene->SendApplicationPause(paused);
}

// Unload runs while the scene, the physics world and the data store all still exist, so objects
// being taken down can use them; the scene goes next and the physics last. The empty _scene is the
// mark that Frame, Pause and a second End test. The data store stays, so StationCount still
// answers afterwards.
void RaftGame::End() {
    if (!_scene) return;
    MakeCurrent();
    _scene->Unload();
    _scene.reset();
    _physics.reset();
}

}  // namespace dw
