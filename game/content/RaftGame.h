#pragma once

#include "game/content/RaftLayout.h"
#include "game/start/GameSettings.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/resources/TemplateRegistry.h"
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class DataManager;
class GameManager;
class PrefsStore;
class StackController;

struct RaftGameOptions {
    std::filesystem::path saveDirectory;                   // holds prefs.sqlite3 and analytics.jsonl
    std::filesystem::path dataDirectory = DataDirectory();  // designer data
    uint64_t seed = 1;                                     // the shared random generator's seed
    AdsMode ads = AdsMode::Shown;                          // how the publishing stand-in answers
    std::vector<std::string> samples;                      // A/B samples the player belongs to
    bool autoCloseAdverts = true;                          // headless: adverts close themselves
};

// The raft game scene with everything it stands on: the preference store, the data store,
// the services and the templates. Windows, tests, benchmarks and the headless runner all
// drive one of these with a clock of their own.
class RaftGame {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;  // s, the headless frame

    // Loads the designer data (DataError) and opens the store (PrefsError), then wakes the scene.
    explicit RaftGame(RaftGameOptions options);
    ~RaftGame();
    RaftGame(const RaftGame&) = delete;
    RaftGame& operator=(const RaftGame&) = delete;

    void Frame(float deltaSeconds = FrameTime);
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
    PublishingService& Publishing() { return _publishing; }
    const RaftLayout& Layout() const { return _layout; }
    const GameSettings& Settings() const { return _settings; }

private:
    void BuildScene();

    RaftGameOptions _options;
    RaftLayout _layout;
    GameSettings _settings;
    std::unique_ptr<PrefsStore> _prefs;
    Analytics _analytics;
    PublishingService _publishing;
    std::shared_ptr<DataManager> _dataManager;
    TemplateRegistry _templates;
    std::unique_ptr<Scene> _scene;  // last member: ends first, while the store still exists
    Ref<GameManager> _director;
    Ref<StackController> _groundStack;
};

}  // namespace dw
