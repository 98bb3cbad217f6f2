/*
 * Assembles the match screens' services and drives them until they close. Construction loads the
 * data and the store, fills one context with plain pointers to the members, and registers a
 * builder per scene name that reads this context. Each frame steps the scene before the loader
 * acts, and closing drops both and saves the preferences, after which frames and pauses do
 * nothing.
 */
#include "game/content/MatchGame.h"

#include "game/match/UserManager.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/DeviceIdentifier.h"
#include "platform/services/ExternalLinks.h"

#include <cmath>

namespace dw {

MatchGame::MatchGame(MatchGameOptions options)
    : _options(std::move(options)),
      _settings(GameSettings::Load(_options.dataDirectory)),
      _tuning(MatchTuning::Load(_options.dataDirectory)),
      _prefs(std::make_unique<PrefsStore>(_options.saveDirectory)),
      _links(std::make_unique<ExternalLinks>(_options.urlOpener, _options.openLinks)) {
    MakeCurrent();
    Random::Seed(_options.seed);
    MatchScenes::RegisterTemplates(_templates);
    _scene = std::make_unique<Scene>(&_templates);
    _loader = std::make_unique<SceneLoader>(*_scene);

    _context.prefs = _prefs.get();
    _context.loader = _loader.get();
    _context.links = _links.get();
    _context.profile = &_profile;
    _context.tuning = &_tuning;
    _context.settings = &_settings;
    _context.deviceId = DeviceIdentifier::Load(_options.saveDirectory);
    _context.canDraw = _options.canDraw;
    _context.copyText = _options.copyText;

    // The builders keep a pointer, so each reads the context as it stands when its scene is built.
    // It stays valid because _context is declared before _loader and a MatchGame can't be copied.
    const MatchContext* context = &_context;
    _loader->Register(MatchScenes::Login, [context](Scene& scene) { MatchScenes::BuildLogin(scene, *context); });
    _loader->Register(MatchScenes::Lobby, [context](Scene& scene) { MatchScenes::BuildLobby(scene, *context); });
    _loader->Register(MatchScenes::Game, [context](Scene& scene) { MatchScenes::BuildGame(scene, *context); });
    _loader->LoadScene(MatchScenes::Login);
}

MatchGame::~MatchGame() { End(); }

UserManager* MatchGame::Users() const { return _scene ? _scene->FindComponent<UserManager>() : nullptr; }

void MatchGame::Frame(float deltaSeconds) {
    if (!_scene) return;
    MakeCurrent();
    _scene->Frame(deltaSeconds);
    _loader->Update();
}

void MatchGame::RunSeconds(double seconds) {
    // Rounds to whole frames: 0.5 s gives 30 calls, while 0.005 s is 0.3 of a frame and gives
    // none.
    const auto frames = static_cast<long long>(std::llround(seconds / FrameTime));
    for (long long i = 0; i < frames; ++i) Frame(FrameTime);
}

void MatchGame::Pause(bool paused) {
    if (!_scene) return;
    MakeCurrent();
    _scene->SendApplicationPause(paused);
}

void MatchGame::End() {
    if (!_scene) return;
    MakeCurrent();
    _scene->Unload();
    // The loader was built on a reference to the scene, so it goes first. The null _scene then
    // makes a second End return at once.
    _loader.reset();
    _scene.reset();
    // What the screens only staged (the first lobby visit's new board) is written now, or the
    // next launch would make another board.
    try {
        // A PrefsError must not leave this method: the destructor calls it too, and an exception
        // out of a destructor ends the program.
        _prefs->Save();
    } catch (const PrefsError& e) {
        Log::Error("The match screens' state could not be saved at their close: {}", e.what());
    }
}

}  // namespace dw
