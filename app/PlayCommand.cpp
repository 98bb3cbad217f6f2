#include "app/AdvertOverlay.h"
#include "app/BattleMapScreen.h"
#include "app/Commands.h"
#include "app/StartErrors.h"
#include "app/FramePacer.h"
#include "app/GamepadRumble.h"
#include "app/GoldPopups.h"
#include "app/BattleBanner.h"
#include "app/GoalPanel.h"
#include "app/GuideArrow.h"
#include "app/Hud.h"
#include "app/InputMapper.h"
#include "app/LogConsole.h"
#include "app/OutputPaths.h"
#include "app/PausedOverlay.h"
#include "app/SaveBanner.h"
#include "app/Screenshot.h"
#include "app/SettingsScreen.h"
#include "app/SoundOutput.h"
#include "app/VirtualPad.h"
#include "app/Window.h"

#include "game/autoplay/AutoPlayer.h"
#include "game/battle/BattleMapController.h"
#include "game/battle/EnemyInfoHandler.h"
#include "game/content/Look.h"
#include "game/content/RaftGame.h"
#include "game/feedback/CueLog.h"
#include "game/feedback/SoundManager.h"
#include "game/start/DataManager.h"
#include "game/start/DebugConsoleManager.h"
#include "platform/core/HitchWatch.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/services/DataPaths.h"
#include "platform/services/WindowSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIText.h"
#include "platform/ui/draw/CanvasDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace dw::app {
namespace {

constexpr int WindowWidth = 1280;   // px
constexpr int WindowHeight = 720;   // px
constexpr float LongestFrame = 0.1f;  // s of game time one frame may advance, however long it really took
constexpr double SlowFrame = 0.1;     // s of work after which a frame is logged even in a slow stretch

double SecondsSince(FramePacer::Clock::time_point start) {
    return std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
}

RaftGameOptions GameOptions(const std::filesystem::path& saveDir, const CommonOptions& common, bool autoplay,
                            std::shared_ptr<CueLog> cueLog) {
    RaftGameOptions options = MakeGameOptions(common);
    options.saveDirectory = saveDir;
    options.seed = WindowSeed(common);
    // A player at the window hears the game: unless --sample says otherwise, the data's samples.
    options.defaultSamplesFor = "window";
    options.cueLog = std::move(cueLog);
    // A person closes adverts here, and a rewarded one pays only when watched to the end; the
    // autoplay demo has nobody to close them, so they close themselves.
    options.autoCloseAdverts = autoplay;
    // A save's commit and sync never hold up a frame; the end waits for the last one. (sim commits
    // in the frame: at thousands of times real time a commit in flight spans many autosaves.)
    options.commitInBackground = true;
    return options;
}

// Everything that lives inside the window, torn down before it.
class PlaySession {
public:
    PlaySession(Window& window, const CommonOptions& common, const PlayOptions& play, std::shared_ptr<CueLog> cueLog)
        : _window(window),
          _play(play),
          _saveDir(ResolveSaveDirectory(common.dataDir)),
          _game(GameOptions(_saveDir, common, play.autoplay, std::move(cueLog))),
          _canvases(window.Fonts().regular, window.Fonts().bold, window.Glyphs()),
          _settingsValues(WindowSettings::Load(_game.Data().Prefs())) {
        if (play.openSettings) _game.Publishing().ShowSettings();
        _showLate = _renderer.IsSoftware();
        _renderer.silhouetteTag = PersonTag;
        _renderer.carriedTag = CarriedTag;
        ApplyWindowSettings();
        _game.GetHaptics().SetOutput(&_rumble);
    }
    ~PlaySession() { _game.GetHaptics().SetOutput(nullptr); }
    void UsePad(VirtualPad* pad) { _pad = pad; }

    int Run();

private:
    bool PressIsTaken(glm::vec2 pointer) {
        return ImGui::GetIO().WantCaptureMouse || IsModalOpen() || _canvases.BlocksPointer(pointer);
    }
    // A person's drag or keys win over the autoplay demo.
    bool IsSteeredByHand() {
        auto* joystick = _game.GetScene().FindComponent<FloatingJoystick>();
        const auto keys = _game.GetScene().Input().moveKeys;
        return (joystick && joystick->IsDragging()) || keys.x != 0 || keys.y != 0;
    }
    // The battle map counts too: keys do not walk the player off the trigger behind it.
    bool IsModalOpen() {
        return _game.Publishing().IsSettingsVisible() || _game.Publishing().Current().has_value() || IsBattleMapOpen();
    }
    // Where the picture's time went, s from its start; software GL fills pixels on threads of its
    // own, so what it has not finished by then shows in the present of that frame.
    struct PictureTimes {
        double depthMap = 0;  // the renderers gathered and the sun's depth map sent
        double uiLaidOut = 0;
        double litScene = 0;  // the lit scene sent
        double uiDrawn = 0;   // the UI sent, unless it waits for the next frame
        double shown = 0;     // s the frame before took to reach the window, its wait included
    };
    PictureTimes Draw(float deltaSeconds, bool first);
    // Stretches the scene drawn last over the window and draws its UI, if they wait to be; s taken.
    double FinishPendingFrame();
    // Shows the frame drawn last, if it has not been shown yet.
    double ShowPendingFrame();
    void ApplyWindowSettings();
    // Saves the whole game with the settings: a switch counts from the moment it is flipped.
    void SaveSettings();
    void ToggleLogConsole();
    void NameTheInputs();
    // What the window draws in its own way this frame, for the canvas drawer to skip.
    std::vector<const Component*> DrawnByTheWindow();
    bool IsBattleMapOpen() { return ReadBattleMap(_game.BattleMap()).open; }
    void PickOnTheMap(int index);
    void CloseBattleMap();
    void OpenWhatWasAsked();

    Window& _window;
    const PlayOptions& _play;
    std::filesystem::path _saveDir;
    RaftGame _game;
    gl::SceneRenderer _renderer;
    ui::CanvasDrawer _canvases;
    InputMapper _input;
    VirtualPad* _pad = nullptr;  // a scripted gamepad, when the run has one
    std::optional<bool> _hintNamesPad;  // what the first hint names, once set
    GamepadRumble _rumble{_input};
    AutoPlayer _pilot{_game.GetScene(), &_game.Publishing(), _game.Fighters()};
    Hud _hud;
    SettingsScreen _settings;
    AdvertOverlay _advert;
    LogConsole _console;
    BattleMapScreen _battleMap;
    PausedOverlay _pausedOverlay;
    GuideArrow _guide;
    GoldPopups _goldPopups;
    WindowSettings _settingsValues;
    bool _paused = false;
    // On software GL the raster threads fill a frame's lit scene while this thread waits for the
    // next frame. That one sends the scene's stretch and UI first, has them filled while its game
    // runs and its UI is laid out, and shows them before it sends its own lit scene: a present
    // waits for everything sent. A frame is seen in the middle of the next one.
    bool _showLate = false;
    bool _scenePending = false;  // the lit scene drawn in its own target, to be stretched and get its UI
    bool _framePending = false;  // drawn, not shown yet
};

void PlaySession::ApplyWindowSettings() {
    _window.SetFullscreen(_settingsValues.fullscreen);
    _window.SetVsync(_settingsValues.vsync);
    _window.SetUiScale(static_cast<float>(_settingsValues.uiScale) / 100.0f);
    Audio::SetChannelVolume(AudioChannel::Music, static_cast<float>(_settingsValues.musicVolume) / 100.0f);
    Audio::SetChannelVolume(AudioChannel::Effects, static_cast<float>(_settingsValues.effectsVolume) / 100.0f);
}

void PlaySession::SaveSettings() {
    try {
        _settingsValues.Stage(_game.Data().Prefs());
        _game.Data().SaveToPrefs();
    } catch (const PrefsError& e) {
        // The game goes on; the next save (pause, purchase, quit) tries again.
        Log::Error("Settings could not be saved: {}", e.what());
    }
}

void PlaySession::NameTheInputs() {
    // The first hint says what this player moves with: keys and mouse, and a pad once one is in.
    const bool pad = !_input.Controllers().empty();
    if (_hintNamesPad == pad) return;
    _hintNamesPad = pad;
    for (const auto& root : _game.GetScene().Roots()) {
        if (root->name != "DragToMove") continue;
        std::vector<UIText*> texts;
        root->GetComponentsInChildren(texts);
        for (UIText* text : texts) {
            text->text = pad ? "Left stick, WASD, arrow keys or drag to move" : "WASD, arrow keys or drag to move";
        }
    }
}

void PlaySession::ToggleLogConsole() {
    auto* manager = _game.GetScene().FindComponent<DebugConsoleManager>();
    if (!manager || !manager->canvas) return;
    manager->canvas->SetActive(!manager->canvas->ActiveSelf());
}

PlaySession::PictureTimes PlaySession::Draw(float deltaSeconds, bool first) {
    const auto start = FramePacer::Clock::now();
    PictureTimes times;
    Scene& scene = _game.GetScene();
    // The first frame is measured on its own: it builds what software GL would build mid-game.
    if (first) _renderer.WarmUp(scene, _window.DrawableSize());
    // The UI is laid out, and the frame before shown, while software GL fills the sun's depth map
    // and the frame before's stretch and UI; the UI is drawn over the finished scene.
    _renderer.BeginFrame(scene, deltaSeconds, _window.DrawableSize());
    times.depthMap = SecondsSince(start);
    _window.BeginUi();
    _guide.Draw(scene, _renderer.ViewProjection(), scene.GetTime().time);
    std::vector<ui::CanvasDrawer::Rect> reserved;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float uiScale = static_cast<float>(_settingsValues.uiScale) / 100.0f;
    for (const auto& [min, max] : Hud::Reserved({display.x, display.y}, uiScale)) reserved.push_back({min, max});
    _canvases.SetUiScale(uiScale);
    _canvases.SetReserved(std::move(reserved));
    _canvases.Draw(scene, _renderer.ViewProjection(), DrawnByTheWindow());
    // After the world labels, so a pop finds room among them instead of covering one.
    _goldPopups.Draw(scene, _game.Data().playerGoldAmount->Value(), _renderer.ViewProjection(), scene.GetTime().time,
                     _window.Fonts(), [this](glm::vec2 min, glm::vec2 max) {
                         const ui::CanvasDrawer::Rect room = _canvases.FindRoom({min, max});
                         return room.min - min;
                     });
    _hud.Draw(_game, _window.Fonts(), scene.FindComponent<FloatingJoystick>());
    BattleBanner::Draw(scene, _window.Fonts());
    GoalPanel::Draw(scene, _window.Fonts());
    _battleMap.Draw(ReadBattleMap(_game.BattleMap()), _window.Fonts(), [this](int index) { PickOnTheMap(index); },
                    [this] { CloseBattleMap(); });
    if (const auto& covered = _battleMap.Covered()) _renderer.CoverWithUi(*covered);
    const SettingsScreen::Changes changes = _settings.Draw(_game.Publishing(), _game.Data(), _settingsValues, _window.Fonts());
    _advert.Draw(_game.Publishing(), _window.Fonts());
    _console.Draw(scene);
    _pausedOverlay.Draw(_paused, _game.Publishing().IsSettingsVisible(), _window.Fonts());
    SaveBanner::Draw(_game.Data().SaveFailure(), _window.Fonts());
    _window.FinishUi();
    times.uiLaidOut = SecondsSince(start);
    times.shown = ShowPendingFrame();
    // The first frame finishes its own picture, so that what the UI builds on first use is built in it.
    if (_showLate && !first) {
        _scenePending = _renderer.DrawLitScene();
        // Software GL starts on the scene now and fills it while this thread waits for the next frame.
        glFlush();
    } else {
        _renderer.FinishFrame();
    }
    times.litScene = SecondsSince(start);
    if (!_scenePending) {
        _window.DrawUi();
        _framePending = true;
    }
    times.uiDrawn = SecondsSince(start);
    // Applied after the frame's UI is done: the UI scale may not change in the middle of one, nor
    // the window's size under a picture laid out for the old one.
    if (changes.window) {
        FinishPendingFrame();
        ShowPendingFrame();
        ApplyWindowSettings();
    }
    if (changes.game || changes.window) SaveSettings();
    if (changes.quit) _window.RequestClose();
    return times;
}

double PlaySession::FinishPendingFrame() {
    if (!_scenePending) return 0;
    const auto start = FramePacer::Clock::now();
    _renderer.StretchToWindow(_window.DrawableSize());
    _window.DrawUi();  // ImGui's draw data is the scene's until the next frame's layout begins
    glFlush();
    _scenePending = false;
    _framePending = true;
    return SecondsSince(start);
}

double PlaySession::ShowPendingFrame() {
    if (!_framePending) return 0;
    const auto start = FramePacer::Clock::now();
    _window.Present();
    _framePending = false;
    return SecondsSince(start);
}

std::vector<const Component*> PlaySession::DrawnByTheWindow() {
    std::vector<const Component*> elements = Hud::OwnElements(_game.GetScene());
    if (const BattleMapController* map = _game.BattleMap()) {
        if (const auto* canvas = map->gameObject().GetComponent<Canvas>()) elements.push_back(canvas);
    }
    return elements;
}

void PlaySession::PickOnTheMap(int index) {
    // The marker's own button: a beaten raft ignores it, the reward raft asks for an advert.
    if (const BattleMapController* map = _game.BattleMap()) {
        if (EnemyInfoHandler* marker = map->Marker(index)) marker->StartBattle();
    }
}

void PlaySession::CloseBattleMap() {
    if (const auto& event = _game.Events().closeBattleMap) event->Raise();
}

void PlaySession::OpenWhatWasAsked() {
    if (_play.openBattleMap || _play.battle) {
        if (const auto& event = _game.Events().openBattleMap) event->Raise();
    }
    if (_play.battle) PickOnTheMap(*_play.battle);
}

int PlaySession::Run() {
    const int targetRate = _game.GetScene().Application().targetFrameRate;
    FramePacer pacer(targetRate > 0 ? targetRate : 60);
    HitchWatch hitches(pacer.Budget());
    int result = ExitOk;
    long long framesRun = 0;
    Screenshot shot;  // of the last frame, written once the loop is done
    for (long long frame = 0;; ++frame) {
        const float realDelta = pacer.BeginFrame();
        // The frame before's scene is filled by now (or nearly): its stretch and UI go to software
        // GL first, so that it fills them while this frame's game runs.
        const double finished = FinishPendingFrame();

        // 1. Events: the window's own, then the player's hands (a scripted pad moves first).
        if (_pad) _pad->Step(frame, [&](HapticType type) { _game.GetHaptics().Play(type); });
        _window.PollEvents([&](const SDL_Event& event) {
            _input.Handle(event, [&](glm::vec2 pointer) { return PressIsTaken(pointer); });
        });
        if (_window.InBackground() != _paused) {
            _paused = _window.InBackground();
            if (_paused) _input.Release();
            _game.Pause(_paused);  // going to the background saves
        }
        if (_input.TakeConsoleToggle()) ToggleLogConsole();
        NameTheInputs();
        // F11 toggles full screen in the window itself; the setting follows and is kept.
        if (_window.IsFullscreen() != _settingsValues.fullscreen) {
            _settingsValues.fullscreen = _window.IsFullscreen();
            SaveSettings();
        }
        // An advert on screen closes by the player's key, click or button, once it may; that
        // press does nothing else.
        bool back = false;
        const bool dismiss = _input.TakeDismiss(back);
        const bool advertShown = _game.Publishing().Current().has_value();
        if (dismiss && advertShown) _game.Publishing().Dismiss(back);
        if (_input.TakeSettingsToggle() && !advertShown) {
            if (IsBattleMapOpen() && !_game.Publishing().IsSettingsVisible()) {
                CloseBattleMap();  // Esc backs out of the map first
            } else if (_game.Publishing().IsSettingsVisible()) {
                _game.Publishing().HideSettings();
            } else {
                _game.Publishing().ShowSettings();
            }
        }
        const bool last = _window.CloseRequested() || (_play.frames > 0 && frame + 1 >= _play.frames);

        // 2. Input into the scene; the autoplay demo steers only when nobody else does.
        _input.Apply(_game.GetScene(), ImGui::GetIO().WantCaptureKeyboard || IsModalOpen());
        if (_play.autoplay && !IsSteeredByHand()) _pilot.Steer();

        // The map and its markers are ready once the scene's first frame has run.
        if (frame == 1) OpenWhatWasAsked();

        // 3. The game. A counted run uses the fixed frame so its pictures repeat.
        const float delta = _play.frames > 0 ? RaftGame::FrameTime : std::clamp(realDelta, 0.0f, LongestFrame);
        const auto gameStart = FramePacer::Clock::now();
        // A desktop game stands still behind other windows and under its settings screen, and
        // says so; the director's wish to run in the background is a phone's, where the
        // system stops the loop anyway.
        // The first frame always runs: it starts every component (hiding what starts hidden).
        const bool holding = frame > 0 && (_paused || _game.Publishing().IsSettingsVisible());
        if (!holding) {
            _game.Frame(delta);  // also runs the advert clock
        } else {
            // Sounds go on while the world holds, so a switch flipped in the settings is heard at once.
            SoundManager::Frame(delta);
        }
        const double gameSeconds = SecondsSince(gameStart);
        _rumble.Update();

        // 4. The picture, unless nobody can see it.
        const auto pictureStart = FramePacer::Clock::now();
        PictureTimes picture;
        if (!_window.IsMinimised() || (last && _play.screenshot)) {
            // Keys and a pad move the UI's focus while a menu is open, from the frame it opens in
            // (so its first button has the focus); otherwise the arrows walk.
            _window.SetKeyboardNavigation(IsModalOpen());
            picture = Draw(delta, frame == 0);
            if (!_showLate) {
                if (last && _play.screenshot) shot = Screenshot::CaptureBackBuffer(_window.DrawableSize());
                picture.shown = ShowPendingFrame();
            }
        } else {
            picture.shown = ShowPendingFrame();
        }
        const double pictureSeconds = SecondsSince(pictureStart);
        const double workSeconds = pacer.WorkSoFar();
        // A hitch says where it came from, so the next one can be found. The first frame warms
        // up (shaders, buffers) and is measured on its own.
        if (frame > 0) {
            const double usual = hitches.Usual();
            if (hitches.Add(workSeconds) || workSeconds > SlowFrame) {
                Log::Warn("Slow frame {}: {:.1f} ms, usual {:.1f} ms (frame before finished {:.1f} ms, game {:.1f} ms, "
                          "picture {:.1f} ms: depth map {:.1f}, UI laid out {:.1f}, lit scene {:.1f}, UI drawn {:.1f}, "
                          "shown {:.1f})",
                          frame, workSeconds * 1e3, usual * 1e3, finished * 1e3, gameSeconds * 1e3, pictureSeconds * 1e3,
                          picture.depthMap * 1e3, (picture.uiLaidOut - picture.depthMap) * 1e3,
                          (picture.litScene - picture.uiLaidOut) * 1e3, (picture.uiDrawn - picture.litScene) * 1e3,
                          picture.shown * 1e3);
            }
        }
        pacer.EndFrame();
        ++framesRun;
        if (last) break;
    }
    // The last picture is finished and shown once the frames are done, as a window closes: no
    // frame comes after it to do that in.
    if (_scenePending || _framePending) {
        FinishPendingFrame();
        if (_play.screenshot && _showLate) shot = Screenshot::CaptureBackBuffer(_window.DrawableSize());
        ShowPendingFrame();
    }
    // Closing the window ends the scene, which saves.
    _game.End();
    if (_play.screenshot && !shot.WriteReported(*_play.screenshot, "play")) result = ExitFailure;

    const FramePacer::Stats stats = pacer.Measured();
    // The last line tells whether the run was kept: a save that failed is never called saved.
    const std::string& saveFailure = _game.Data().SaveFailure();
    const std::string saved = saveFailure.empty() ? "saved to " + _saveDir.string()
                                                  : "NOT SAVED to " + _saveDir.string() + ": " + saveFailure;
    std::printf("play: %lld frames; frame time mean %.2f ms, worst %.2f ms; work mean %.2f ms, worst %.2f ms; "
                "%lld over the %.1f ms budget, %lld of them hitches; first frame %.0f ms; %s\n",
                framesRun, stats.meanFrame * 1e3, stats.worstFrame * 1e3, stats.meanWork * 1e3,
                stats.worstWork * 1e3, hitches.OverBudget(), pacer.Budget() * 1e3, hitches.Hitches(),
                stats.firstFrame * 1e3, saved.c_str());
    std::fflush(stdout);
    if (!saveFailure.empty()) result = ExitFailure;
    return result;
}

int RunInWindow(Window& window, const CommonOptions& common, const PlayOptions& play, VirtualPad* pad = nullptr) {
    // Before the game: the banks' samples are made for the device that is there when it starts.
    SoundOutput sound;
    std::string error;
    if (!sound.Open(play.audioOut, true, play.cueLog, error)) {
        std::fprintf(stderr, "driftwood: %s\n", error.c_str());
        return ExitFailure;
    }
    try {
        return ReportingStartErrors([&]() -> int {
            // On the heap: the game and the renderer's buffers are no small stack frame.
            auto session = std::make_unique<PlaySession>(window, common, play, sound.Cues());
            session->UsePad(pad);
            int result = session->Run();
            session.reset();
            if (!sound.Finish(error)) {
                std::fprintf(stderr, "driftwood: %s\n", error.c_str());
                result = ExitFailure;
            } else if (const std::string written = sound.Summary(); !written.empty()) {
                std::printf("play: %s\n", written.c_str());
            }
            return result;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "driftwood: the renderer could not start: %s\n", e.what());
        return ExitFailure;
    }
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int RunPlay(const CommonOptions& common, const PlayOptions& play) {
    std::string error;
    if (!CheckOutputs({{"--screenshot", play.screenshot}, {"--cue-log", play.cueLog}, {"--audio-out", play.audioOut},
                       {"--rumble-log", play.rumbleLog}},
                      ResolveSaveDirectory(common.dataDir), DataDirectory(), error)) {
        std::fprintf(stderr, "driftwood: %s\n", error.c_str());
        return ExitUsage;
    }
    std::unique_ptr<VirtualPad> pad;
    if (play.rumbleLog && !play.padScript) error = "--rumble-log needs a --pad-script to record";
    if (error.empty() && play.padScript) {
        pad = std::make_unique<VirtualPad>();
        if (!pad->Load(*play.padScript, play.rumbleLog, error)) pad.reset();
    }
    if (!error.empty()) {
        std::fprintf(stderr, "driftwood: %s\n", error.c_str());
        return ExitUsage;
    }
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>("Driftwood", WindowWidth, WindowHeight);
    } catch (const WindowError& e) {
        std::fprintf(stderr, "driftwood: cannot play in a window: %s\n", e.what());
        return ExitFailure;
    }
    const int result = RunInWindow(*window, common, play, pad.get());
    pad.reset();  // unplugged while SDL is still up
    return result;
}

int RunWindowOrHeadless(const CommonOptions& common, const SimOptions& sim) {
    // Without a window the autoplay demo plays, so there is something to watch in the log.
    SimOptions demo = sim;
    demo.autoplay = true;
    if (HasDisplay()) {
        std::unique_ptr<Window> window;
        try {
            window = std::make_unique<Window>("Driftwood", WindowWidth, WindowHeight);
        } catch (const WindowError& e) {
            std::printf("driftwood: %s; running the autoplay demo headless for %.0f s instead\n", e.what(), demo.seconds);
            return RunHeadlessDemo(common, demo);
        }
        return RunInWindow(*window, common, PlayOptions{});
    }
    std::printf("driftwood: no display (DISPLAY and WAYLAND_DISPLAY are unset); running the autoplay demo headless "
                "for %.0f s\n",
                demo.seconds);
    return RunHeadlessDemo(common, demo);
}

}  // namespace dw::app
