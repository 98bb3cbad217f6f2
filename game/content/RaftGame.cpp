#include "game/content/RaftGame.h"

#include "game/content/ItemTemplates.h"
#include "game/content/Look.h"
#include "game/player/GridController.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/Random.h"
#include "platform/prefs/PrefsStore.h"

#include <cmath>

namespace dw {

RaftGame::RaftGame(RaftGameOptions options)
    : _options(std::move(options)),
      _layout(RaftLayout::Load(_options.dataDirectory)),
      _settings(GameSettings::Load(_options.dataDirectory)),
      _prefs(std::make_unique<PrefsStore>(_options.saveDirectory)),
      _analytics(_options.saveDirectory),
      _dataManager(std::make_shared<DataManager>(*_prefs)) {
    Random::Seed(_options.seed);
    _publishing.SetAdsMode(_options.ads);
    _publishing.SetAutoClose(_options.autoCloseAdverts);
    for (const auto& sample : _options.samples) _publishing.AddSample(sample);
    RegisterItemTemplates(_templates);
    _scene = std::make_unique<Scene>(&_templates);
    BuildScene();
}

RaftGame::~RaftGame() { End(); }

void RaftGame::BuildScene() {
    Scene& scene = *_scene;
    scene.Build([&] {
        // The director comes first so that it wakes before everything else.
        GameObject& directorObject = scene.CreateObject("GameManager");
        auto& director = directorObject.AddComponent<GameManager>();

        GameObject& sea = scene.CreateObject("Sea");
        sea.localPosition = {0.0f, -0.3f, 0.0f};
        auto& water = AddLook(sea, MeshShape::Plane, {_layout.seaSize, 0.0f, _layout.seaSize}, "Sea", _layout.seaColor);
        water.sharedMaterial->noiseTexture = true;

        GameObject& raft = scene.CreateObject("Raft");
        GameObject& deck = scene.CreateObject("Deck", &raft);
        deck.tag = "RaftSpace";
        AddLook(deck, MeshShape::Box, _layout.deckSize, "Planks", {0.62f, 0.44f, 0.26f},
                {0.0f, -_layout.deckSize.y / 2, 0.0f});

        GameObject& slotsRoot = scene.CreateObject("Slots", &raft);
        for (size_t i = 0; i < _layout.slots.size(); ++i) {
            GameObject& slot = scene.CreateObject("Slot" + std::to_string(i), &slotsRoot);
            slot.localPosition = _layout.slots[i];
            director.slots.emplace_back(&slot);
        }
        GameObject& crewRoot = scene.CreateObject("CrewPlaces", &raft);
        for (size_t i = 0; i < _layout.crewPlaces.size(); ++i) {
            GameObject& place = scene.CreateObject("CrewPlace" + std::to_string(i), &crewRoot);
            place.localPosition = _layout.crewPlaces[i];
            director.crewSpawnPoints.emplace_back(&place);
        }

        const StackLayout& gold = _layout.groundGoldStack;
        GameObject& ground = scene.CreateObject("GroundGoldStack", &raft);
        ground.localPosition = gold.position;
        GameObject& anchor = scene.CreateObject("StackPoint", &ground);
        auto& grid = ground.AddComponent<GridController>();
        grid.direction = gold.direction;
        grid.groundSize = MakeVariable<glm::vec2>("groundGoldGroundSize", gold.groundSize);
        grid.space = MakeVariable<glm::vec3>("groundGoldSpace", gold.space);
        auto& stack = ground.AddComponent<StackController>();
        stack.stackPoint = &anchor;
        stack.grid = &grid;
        stack.itemLimit = IntReference(gold.itemLimit);
        stack.moveDuration = FloatReference(gold.moveDuration);
        stack.movementYCurve = AnimationCurve::Arc(gold.arcHeight);

        director.waterShader = &water;
        director.dataManager = _dataManager;
        director.groundStack = &stack;
        director.analytics = &_analytics;
        director.publishing = &_publishing;
        _director = &director;
        _groundStack = &stack;
    });
}

void RaftGame::Frame(float deltaSeconds) {
    if (!_scene) return;
    _publishing.Update(deltaSeconds);
    _scene->Frame(deltaSeconds);
}

void RaftGame::RunSeconds(double seconds) {
    const auto frames = static_cast<long long>(std::llround(seconds / FrameTime));
    for (long long i = 0; i < frames; ++i) Frame(FrameTime);
}

void RaftGame::Pause(bool paused) {
    if (_scene) _scene->SendApplicationPause(paused);
}

void RaftGame::End() {
    if (!_scene) return;
    _scene->Unload();
    _scene.reset();
}

}  // namespace dw
