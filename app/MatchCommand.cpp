#include "app/Commands.h"
#include "app/StartErrors.h"
#include "app/FramePacer.h"
#include "app/InputMapper.h"
#include "app/LogConsole.h"
#include "app/OutputPaths.h"
#include "app/Screenshot.h"
#include "app/VirtualPad.h"
#include "app/Window.h"

#include "game/autoplay/MatchAutoPlayer.h"
#include "game/content/MatchGame.h"
#include "game/match/BackController.h"
#include "game/match/LeaderboardPanel.h"
#include "game/match/UserManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/gl/GlApi.h"
#include "platform/services/DataPaths.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/draw/CanvasDrawer.h"

#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace dw::app {
namespace {

constexpr float LongestFrame = 0.1f;  // s of game time one frame may advance

MatchGameOptions GameOptions(const CommonOptions& common, Window& window) {
    MatchGameOptions options;
    options.saveDirectory = ResolveSaveDirectory(common.dataDir);
    options.seed = WindowSeed(common);
    // A person at the window wants the browser to open.
    options.openLinks = true;
    // A name is taken only if the window's fonts can draw every character of it.
    options.canDraw = [&window](char32_t c) { return window.CanDraw(c); };
    options.copyText = [](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warn("The clipboard took nothing: {}", SDL_GetError());
    };
    return options;
}

// The match screens in the window, drawn with the same canvas drawer as the raft game's HUD.
class MatchSession {
public:
    MatchSession(Window& window, const CommonOptions& common, const MatchCommandOptions& match)
        : _window(window),
          _match(match),
          _game(GameOptions(common, window)),
          _canvases(window.Fonts().regular, window.Fonts().bold, window.Glyphs()) {
        if (match.autoplay) _brain = std::make_unique<MatchAutoPlayer>(_game.GetScene(), match.matches);
        // Nothing here walks: the arrows and a pad always move the focus between the buttons.
        _canvases.SetKeyboardFocus(true);
    }

    void UsePad(VirtualPad* pad) { _pad = pad; }
    int Run();

private:
    void Draw();
    // Esc and the leaderboard's scrolling: what the keyboard, the wheel and a drag ask for.
    void OnEvent(const SDL_Event& event);
    // The leaderboard's list on the screen, in the window's points (none while the board is closed).
    std::optional<std::pair<glm::vec2, glm::vec2>> BoardViewport();

    Window& _window;
    const MatchCommandOptions& _match;
    MatchGame _game;
    ui::CanvasDrawer _canvases;
    std::unique_ptr<MatchAutoPlayer> _brain;
    InputMapper _input;          // a pad's buttons as the keys
    VirtualPad* _pad = nullptr;  // a scripted gamepad, when the run has one
    LogConsole _console;
    bool _paused = false;
    std::optional<float> _dragFrom;  // height, in points, of the pointer when a drag on the list began
};

std::optional<std::pair<glm::vec2, glm::vec2>> MatchSession::BoardViewport() {
    auto* board = _game.GetScene().FindComponent<LeaderboardPanel>();
    const GameObject* viewport = board && board->CanScroll() ? board->Viewport() : nullptr;
    const auto* rect = viewport ? viewport->GetComponent<RectTransform>() : nullptr;
    const Canvas* canvas = nullptr;
    for (const GameObject* up = viewport; up && !canvas; up = up->Parent()) canvas = up->GetComponent<Canvas>();
    if (!rect || !canvas) return std::nullopt;
    const glm::vec2 display{ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y};  // as the canvases are laid out
    const float scale = ui::CanvasDrawer::FitScale(canvas->referenceResolution, display);
    const glm::vec3 local = canvas->gameObject().InverseTransformPoint(viewport->Position());
    const glm::vec2 centre = display * 0.5f + glm::vec2(local.x, -local.y) * scale;
    return std::make_pair(centre - rect->size * 0.5f * scale, centre + rect->size * 0.5f * scale);
}

void MatchSession::OnEvent(const SDL_Event& event) {
    Scene& scene = _game.GetScene();
    auto* board = scene.FindComponent<LeaderboardPanel>();
    const bool scrolling = board && board->CanScroll();
    switch (event.type) {
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                    if (event.key.repeat) break;
                    if (auto* back = scene.FindComponent<BackController>()) back->Back();
                    break;
                case SDLK_UP: if (scrolling) board->ScrollRows(-1); break;
                case SDLK_DOWN: if (scrolling) board->ScrollRows(1); break;
                case SDLK_PAGEUP: if (scrolling) board->ScrollPages(-1); break;
                case SDLK_PAGEDOWN: if (scrolling) board->ScrollPages(1); break;
                case SDLK_HOME: if (scrolling) board->ScrollToTop(); break;
                case SDLK_END: if (scrolling) board->ScrollToBottom(); break;
                default: break;
            }
            break;
        case SDL_MOUSEWHEEL:
            // A wheel notch is a row; wheel up goes up the ranks.
            if (scrolling) board->ScrollRows(-static_cast<float>(event.wheel.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && scrolling) {
                const auto area = BoardViewport();
                const glm::vec2 at = glm::vec2(event.button.x, event.button.y);
                if (area && at.x >= area->first.x && at.x <= area->second.x && at.y >= area->first.y &&
                    at.y <= area->second.y) {
                    _dragFrom = at.y;
                }
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) _dragFrom.reset();
            break;
        case SDL_MOUSEMOTION:
            if (_dragFrom && scrolling) {
                // The list follows the pointer: dragging up shows the rows below.
                const float y = static_cast<float>(event.motion.y);
                const Canvas* canvas = scene.FindComponent<Canvas>();
                const float scale = canvas ? ui::CanvasDrawer::FitScale(canvas->referenceResolution,
                                                                                {ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y})
                                           : 1.0f;
                board->ScrollBy((*_dragFrom - y) / scale);
                _dragFrom = y;
            }
            break;
        default:
            break;
    }
}

void MatchSession::Draw() {
    const glm::ivec2 size = _window.DrawableSize();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.05f, 0.12f, 0.19f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _window.BeginUi();
    // An open leaderboard that scrolls takes Up and Down; Left, Right and Tab still move the focus.
    const auto* board = _game.GetScene().FindComponent<LeaderboardPanel>();
    _canvases.LeaveUpAndDown(board && board->CanScroll());
    _canvases.Draw(_game.GetScene(), glm::mat4(1.0f));
    _console.Draw(_game.GetScene());
    _window.EndUi();
}

int MatchSession::Run() {
    FramePacer pacer(60);
    Screenshot shot;
    long long framesRun = 0;
    const bool counted = _match.frames > 0;
    if (counted) _window.SetUiFrameTime(MatchGame::FrameTime);
    for (long long frame = 0;; ++frame) {
        const float realDelta = pacer.BeginFrame();
        if (_pad) _pad->Step(frame, {});
        _window.PollEvents([this](const SDL_Event& event) {
            _input.Handle(event, {});  // a pad's press comes back as its key
            OnEvent(event);
        });
        if (_window.InBackground() != _paused) {
            _paused = _window.InBackground();
            _game.Pause(_paused);
        }
        if (auto* back = _game.GetScene().FindComponent<BackController>(); back && back->QuitRequested()) {
            _window.RequestClose();
        }
        const bool last = _window.CloseRequested() || (counted && frame + 1 >= _match.frames);
        _input.Apply(_game.GetScene(), true);
        if (_brain && !_brain->IsDone()) _brain->Steer();
        // A counted run uses the fixed frame, so its pictures repeat.
        const float delta = counted ? MatchGame::FrameTime : std::clamp(realDelta, 0.0f, LongestFrame);
        _game.Frame(delta);
        if (!_window.IsMinimised() || (last && _match.screenshot)) {
            Draw();
            if (last && _match.screenshot) shot = Screenshot::CaptureBackBuffer(_window.DrawableSize());
            _window.Present();
        }
        // A counted run goes as fast as it can; a person's run keeps to 60 frames a second.
        if (counted) {
            pacer.EndWork();
        } else {
            pacer.EndFrame();
        }
        ++framesRun;
        if (last) break;
    }
    const bool saveFailed = _game.Users() && _game.Users()->HasSaveFailed();
    _game.End();
    int result = ExitOk;
    if (_match.screenshot && !shot.WriteReported(*_match.screenshot, "match")) result = ExitFailure;
    if (saveFailed) {
        std::fprintf(stderr, "driftwood: the match profile could not be saved\n");
        result = ExitFailure;
    }
    // The window's cost, measured as play measures it (work: a frame's start to its picture shown).
    const FramePacer::Stats stats = pacer.Measured();
    std::printf("match: %lld frames; frame time mean %.2f ms, worst %.2f ms; work mean %.2f ms, worst %.2f ms; "
                "first frame %.0f ms\n",
                framesRun, stats.meanFrame * 1e3, stats.worstFrame * 1e3, stats.meanWork * 1e3, stats.worstWork * 1e3,
                stats.firstFrame * 1e3);
    return result;
}

}  // namespace

int RunMatch(const CommonOptions& common, const MatchCommandOptions& match) {
    return ReportingStartErrors([&]() -> int {
        // --autoplay alone is the headless twin; a frame count or a screenshot asks for the window.
        if (IsHeadlessMatch(match)) return RunMatchHeadless(common, match);
        std::string error;
        if (!CheckOutputs({{"--screenshot", match.screenshot}}, ResolveSaveDirectory(common.dataDir), DataDirectory(), error)) {
            std::fprintf(stderr, "driftwood: %s\n", error.c_str());
            return ExitUsage;
        }
        std::unique_ptr<VirtualPad> pad;
        if (match.padScript) {
            pad = std::make_unique<VirtualPad>();
            if (!pad->Load(*match.padScript, std::nullopt, error)) {
                std::fprintf(stderr, "driftwood: %s\n", error.c_str());
                return ExitUsage;
            }
        }
        std::unique_ptr<Window> window;
        try {
            window = std::make_unique<Window>("Driftwood: match", match.size.width, match.size.height);
        } catch (const WindowError& e) {
            std::fprintf(stderr, "driftwood: cannot open the match screens in a window: %s\n", e.what());
            return ExitFailure;
        }
        auto session = std::make_unique<MatchSession>(*window, common, match);
        session->UsePad(pad.get());
        const int result = session->Run();
        session.reset();
        pad.reset();  // unplugged while SDL is still up
        return result;
    });
}

}  // namespace dw::app
