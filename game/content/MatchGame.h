#pragma once

#include "game/content/GameState.h"
#include "game/content/MatchScenes.h"
#include "game/content/MatchTuning.h"
#include "game/start/GameSettings.h"
#include "platform/json/DataFile.h"
#include "platform/resources/TemplateRegistry.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace dw {

class ExternalLinks;
class PrefsStore;
class Scene;
class SceneLoader;
class UserManager;

struct MatchGameOptions {
    std::filesystem::path saveDirectory;                   // holds prefs.sqlite3 and device_id
    std::filesystem::path dataDirectory = DataDirectory();  // designer data
    uint64_t seed = 1;                                     // the game's random generator's seed
    bool openLinks = false;                                // start the desktop's URL opener for links
    std::string urlOpener = "xdg-open";
    std::function<bool(char32_t)> canDraw;                  // whether the screen draws a character
    std::function<void(const std::string&)> copyText;      // puts a text on the clipboard
};

// The match screens with everything they stand on: the preference store (its own keys beside
// the raft game's), the scenes by name, the links service and the templates. Starts in the first
// scene (the profile store and the login screen).
class MatchGame {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;  // s, the headless frame

    // Loads the designer data (DataError) and opens the store (PrefsError), then builds the first scene.
    explicit MatchGame(MatchGameOptions options);
    ~MatchGame();
    MatchGame(const MatchGame&) = delete;
    MatchGame& operator=(const MatchGame&) = delete;

    // This game's random source answers to its single name from now on; every call below does
    // it first.
    void MakeCurrent() { _state.MakeCurrent(); }

    // One frame, then the scene loads that are due.
    void Frame(float deltaSeconds = FrameTime);
    void RunSeconds(double seconds);
    void Pause(bool paused);
    // Ends the scene. Safe to call twice.
    void End();

    Scene& GetScene() { return *_scene; }
    SceneLoader& Loader() { return *_loader; }
    PrefsStore& Prefs() { return *_prefs; }
    ExternalLinks& Links() { return *_links; }
    const MatchProfile& Profile() const { return _profile; }
    const MatchTuning& Tuning() const { return _tuning; }
    const GameSettings& Settings() const { return _settings; }
    UserManager* Users() const;
    const std::string& DeviceId() const { return _context.deviceId; }

private:
    GameState _state;  // outlives everything that may reach it
    MatchGameOptions _options;
    GameSettings _settings;
    MatchTuning _tuning;
    std::unique_ptr<PrefsStore> _prefs;
    std::unique_ptr<ExternalLinks> _links;
    MatchProfile _profile;
    TemplateRegistry _templates;
    MatchContext _context;
    std::unique_ptr<Scene> _scene;
    std::unique_ptr<SceneLoader> _loader;
};

}  // namespace dw
