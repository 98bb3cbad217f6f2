#include "app/AdvertOverlay.h"
#include "app/BattleMapScreen.h"
#include "app/Commands.h"
#include "app/StartErrors.h"
#include "app/FramePacer.h"
#include "app/FramePresenter.h"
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
#include "game/start/DataManager.h"
#include "game/start/DebugConsoleManager.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/services/DataPaths.h"
#include "platform/services/WindowSettings.h"
#include "platform/ui/UIText.h"
#include "platform/ui/draw/CanvasDrawer.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace dw::app {
namespace {

constexpr int WindowWidth = WindowSize().width;   // px
constexpr int WindowHeight = WindowSize().height;  // px
static_assert(WindowSize::MinimumWidth == Window::MinimumWidth && WindowSize::MinimumHeight == Window::MinimumHeight);
constexpr float LongestFrame = 0.1f;  // s of game time one frame may advance, however long it really took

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

// Everything that lives inside the window, torn down before it. It runs the loop; each of its
// frames is the game's (RaftGame::Frame), with the window's part at the front end's points.
class PlaySession : private FrontEnd {
public:
    PlaySession(Window& window, const CommonOptions& common, const PlayOptions& play, std::shared_ptr<CueLog> cueLog)
        : _window(window),
          _play(play),
          _saveDir(ResolveSaveDirectory(common.dataDir)),
          _game(GameOptions(_saveDir, common, play.autoplay, std::move(cueLog))),
          _canvases(window.Fonts().regular, window.Fonts().bold, window.Glyphs()),
          _settingsValues(WindowSettings::Load(_game.Data().Prefs())) {
        if (play.openSettings) _game.Publishing().ShowSettings();
        _renderer.silhouetteTag = PersonTag;
        _renderer.carriedTag = CarriedTag;
        ApplyWindowSettings();
        _game.GetHaptics().SetOutput(&_rumble);
    }
    ~PlaySession() { _game.GetHaptics().SetOutput(nullptr); }
    void UsePad(VirtualPad* pad) { _pad = pad; }

    int Run();

private:
    // The window's part of the game's frame.
    void TakeInput() override;
    bool Holds() override;
    void Show(float deltaSeconds) override;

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
    void Draw(float deltaSeconds, bool first);
    void ApplyWindowSettings();
    // Saves the whole game with the settings: a switch counts from the moment it is flipped.
    void SaveSettings();
    void ToggleLogConsole();
    void NameTheInputs();
    // The screen's layers, each drawing itself over those before it, in the order of ScreenLayers.
    using ScreenLayer = void (PlaySession::*)();
    static const ScreenLayer ScreenLayers[];
    void DrawGuideArrow();
    void DrawCanvases();
    void DrawGoldPopups();
    void DrawHud();
    void DrawBattleBanner();
    void DrawGoalPanel();
    void DrawBattleMap();
    void DrawSettings();
    void DrawAdvert();
    void DrawLogConsole();
    void DrawPausedOverlay();
    void DrawSaveBanner();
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
    FramePacer _pacer{_game.GetScene().Application().targetFrameRate > 0 ? _game.GetScene().Application().targetFrameRate
                                                                         : 60};
    FramePresenter _present{_window, _renderer, _pacer.Budget()};
    Screenshot _shot;  // of the last frame, written once the loop is done
    SettingsScreen::Changes _changes;  // what the settings screen changed this frame
    bool _paused = false;
    long long _frame = 0;  // of the loop, from 0
    bool _last = false;    // this frame is the run's last
};

// Every screen the window shows, in the order they are drawn, each over those before it: the
// game's canvases are one layer, the window's own screens the others. What a layer draws its own
// way is marked `drawnApart` in the scene, so no layer is told what to leave out.
const PlaySession::ScreenLayer PlaySession::ScreenLayers[] = {
    &PlaySession::DrawGuideArrow,   // on the water, under every label
    &PlaySession::DrawCanvases,     // world labels, then the game's screen canvases
    &PlaySession::DrawGoldPopups,   // after the world labels, so a pop finds room among them
    &PlaySession::DrawHud,
    &PlaySession::DrawBattleBanner,
    &PlaySession::DrawGoalPanel,
    &PlaySession::DrawBattleMap,
    &PlaySession::DrawSettings,
    &PlaySession::DrawAdvert,
    &PlaySession::DrawLogConsole,
    &PlaySession::DrawPausedOverlay,
    &PlaySession::DrawSaveBanner,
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

void PlaySession::Draw(float deltaSeconds, bool first) {
    Scene& scene = _game.GetScene();
    // The first frame is measured on its own: it builds what software GL would build mid-game.
    if (first) _renderer.WarmUp(scene, _window.DrawableSize());
    // The UI is laid out, and the frame before shown, while software GL fills the sun's depth map
    // and the frame before's stretch and UI; the UI is drawn over the finished scene.
    _renderer.BeginFrame(scene, deltaSeconds, _window.DrawableSize());
    _present.DepthMapSent();
    _window.BeginUi();
    _changes = {};
    for (const ScreenLayer layer : ScreenLayers) (this->*layer)();
    _window.FinishUi();
    _present.UiLaidOut();
    _present.SendPicture(first);
    const SettingsScreen::Changes changes = _changes;
    // Applied after the frame's UI is done: the UI scale may not change in the middle of one, nor
    // the window's size under a picture laid out for the old one.
    if (changes.window) {
        _present.Flush();
        ApplyWindowSettings();
    }
    if (changes.game || changes.window) SaveSettings();
    if (changes.quit) _window.RequestClose();
}

void PlaySession::DrawGuideArrow() {
    _guide.Draw(_game.GetScene(), _renderer.ViewProjection(), _game.GetScene().GetTime().time);
}

void PlaySession::DrawCanvases() {
    std::vector<ui::CanvasDrawer::Rect> reserved;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float uiScale = static_cast<float>(_settingsValues.uiScale) / 100.0f;
    for (const auto& [min, max] : Hud::Reserved({display.x, display.y}, uiScale)) reserved.push_back({min, max});
    _canvases.SetUiScale(uiScale);
    _canvases.SetReserved(std::move(reserved));
    _canvases.Draw(_game.GetScene(), _renderer.ViewProjection());
}

void PlaySession::DrawGoldPopups() {
    Scene& scene = _game.GetScene();
    _goldPopups.Draw(scene, _game.Data().playerGoldAmount->Value(), _renderer.ViewProjection(), scene.GetTime().time,
                     _window.Fonts(), [this](glm::vec2 min, glm::vec2 max) {
                         const ui::CanvasDrawer::Rect room = _canvases.FindRoom({min, max});
                         return room.min - min;
                     });
}

void PlaySession::DrawHud() { _hud.Draw(_game, _window.Fonts(), _game.GetScene().FindComponent<FloatingJoystick>()); }

void PlaySession::DrawBattleBanner() { BattleBanner::Draw(_game.GetScene(), _window.Fonts()); }

void PlaySession::DrawGoalPanel() { GoalPanel::Draw(_game.GetScene(), _window.Fonts()); }

void PlaySession::DrawBattleMap() {
    _battleMap.Draw(ReadBattleMap(_game.BattleMap()), _window.Fonts(), [this](int index) { PickOnTheMap(index); },
                    [this] { CloseBattleMap(); });
    if (const auto& covered = _battleMap.Covered()) _renderer.CoverWithUi(*covered);
}

void PlaySession::DrawSettings() {
    _changes = _settings.Draw(_game.Publishing(), _game.Data(), _settingsValues, _window.Fonts());
}

void PlaySession::DrawAdvert() { _advert.Draw(_game.Publishing(), _window.Fonts()); }

void PlaySession::DrawLogConsole() { _console.Draw(_game.GetScene()); }

void PlaySession::DrawPausedOverlay() {
    _pausedOverlay.Draw(_paused, _game.Publishing().IsSettingsVisible(), _window.Fonts());
}

void PlaySession::DrawSaveBanner() { SaveBanner::Draw(_game.Data().SaveFailure(), _window.Fonts()); }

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

void PlaySession::TakeInput() {
    // The window's events, then the player's hands (a scripted pad moves first).
    if (_pad) _pad->Step(_frame, [&](HapticType type) { _game.GetHaptics().Play(type); });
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
    _last = _window.CloseRequested() || (_play.frames > 0 && _frame + 1 >= _play.frames);

    // Input into the scene; the autoplay demo steers only when nobody else does.
    _input.Apply(_game.GetScene(), ImGui::GetIO().WantCaptureKeyboard || IsModalOpen());
    if (_play.autoplay && !IsSteeredByHand()) _pilot.Steer();

    // The map and its markers are ready once the scene's first frame has run.
    if (_frame == 1) OpenWhatWasAsked();
    _present.StartGame();
}

bool PlaySession::Holds() {
    // A desktop game stands still behind other windows and under its settings screen, and
    // says so; the director's wish to run in the background is a phone's, where the system
    // stops the loop anyway. The first frame always runs: it starts every component (hiding
    // what starts hidden).
    return _frame > 0 && (_paused || _game.Publishing().IsSettingsVisible());
}

void PlaySession::Show(float deltaSeconds) {
    _present.EndGame();
    _rumble.Update();
    // The picture, unless nobody can see it.
    _present.StartPicture();
    if (!_window.IsMinimised() || (_last && _play.screenshot)) {
        // Keys and a pad move the UI's focus while a menu is open, from the frame it opens in
        // (so its first button has the focus); otherwise the arrows walk.
        _window.SetKeyboardNavigation(IsModalOpen());
        Draw(deltaSeconds, _frame == 0);
        _present.FinishFrame(_last && _play.screenshot ? &_shot : nullptr);
    } else {
        _present.SkipPicture();
    }
}

int PlaySession::Run() {
    int result = ExitOk;
    long long framesRun = 0;
    for (_frame = 0;; ++_frame) {
        const float realDelta = _pacer.BeginFrame();
        _present.BeginFrame();
        // A counted run uses the fixed frame so its pictures repeat.
        const float delta = _play.frames > 0 ? RaftGame::FrameTime : std::clamp(realDelta, 0.0f, LongestFrame);
        _game.Frame(delta, *this);
        _present.EndFrame(_frame, _pacer.WorkSoFar());
        _pacer.EndFrame();
        ++framesRun;
        if (_last) break;
    }
    // The last picture is finished and shown once the frames are done, as a window closes: no
    // frame comes after it to do that in.
    _present.FinishRun(_play.screenshot ? &_shot : nullptr);
    // Closing the window ends the scene, which saves.
    _game.End();
    if (_play.screenshot && !_shot.WriteReported(*_play.screenshot, "play")) result = ExitFailure;

    const FramePacer::Stats stats = _pacer.Measured();
    // The last line tells whether the run was kept: a save that failed is never called saved.
    const std::string& saveFailure = _game.Data().SaveFailure();
    const std::string saved = saveFailure.empty() ? "saved to " + _saveDir.string()
                                                  : "NOT SAVED to " + _saveDir.string() + ": " + saveFailure;
    std::printf("play: %lld frames; frame time mean %.2f ms, worst %.2f ms; work mean %.2f ms, worst %.2f ms; "
                "%lld over the %.1f ms budget, %lld of them hitches; first frame %.0f ms; %s\n",
                framesRun, stats.meanFrame * 1e3, stats.worstFrame * 1e3, stats.meanWork * 1e3,
                stats.worstWork * 1e3, _present.Hitches().OverBudget(), _pacer.Budget() * 1e3, _present.Hitches().Hitches(),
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
        window = std::make_unique<Window>("Driftwood", play.size.width, play.size.height);
    } catch (const WindowError& e) {
        std::fprintf(stderr, "driftwood: cannot play in a window: %s\n", e.what());
        return ExitFailure;
    }
    const int result = RunInWindow(*window, common, play, pad.get());
    pad.reset();  // unplugged while SDL is still up
    return result;
}

int RunWindowOrHeadless(const CommonOptions& common, const SimOptions& sim) {
    if (!HasDisplay()) return RunDemoInsteadOfWindow(common, sim, NoDisplay);
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>("Driftwood", WindowWidth, WindowHeight);
    } catch (const WindowError& e) {
        return RunDemoInsteadOfWindow(common, sim, e.what());
    }
    return RunInWindow(*window, common, PlayOptions{});
}

}  // namespace dw::app
