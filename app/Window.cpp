#include "app/Window.h"

#include "app/SpritePainters.h"

#include "platform/core/Log.h"
#include "platform/render/RasterThreads.h"
#include "platform/render/gl/GlApi.h"
#include "platform/ui/AppIcon.h"
#include "platform/ui/fonts/FontSet.h"
#include "platform/ui/draw/UiRenderer.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>  // the keys' focus: shown on a menu's first press
// Last: Xlib's macros (None, Success, Status) would trip the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace dw::app {
namespace {

constexpr const char* RegularFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* BoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float RegularFontSize = 18.0f;  // px at a pixel density of 1
constexpr float BoldFontSize = 40.0f;     // px; large so the gold counter stays crisp
constexpr int MultisampleSamples = 4;     // per pixel, on hardware GL

void WarmStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    ImGui::StyleColorsDark();
    style.WindowRounding = 14.0f;
    style.FrameRounding = 10.0f;
    style.GrabRounding = 10.0f;
    style.WindowPadding = {18.0f, 16.0f};
    style.FramePadding = {12.0f, 8.0f};
    style.ItemSpacing = {10.0f, 12.0f};
    style.WindowBorderSize = 0.0f;
    ImVec4* c = style.Colors;
    c[ImGuiCol_WindowBg] = {0.13f, 0.20f, 0.28f, 0.96f};
    c[ImGuiCol_TitleBg] = c[ImGuiCol_TitleBgActive] = {0.10f, 0.15f, 0.22f, 1.0f};
    c[ImGuiCol_Button] = {0.95f, 0.66f, 0.18f, 1.0f};
    c[ImGuiCol_ButtonHovered] = {1.0f, 0.76f, 0.30f, 1.0f};
    c[ImGuiCol_ButtonActive] = {0.85f, 0.55f, 0.12f, 1.0f};
    c[ImGuiCol_Text] = {0.97f, 0.95f, 0.90f, 1.0f};
    c[ImGuiCol_FrameBg] = {0.20f, 0.29f, 0.38f, 1.0f};
    c[ImGuiCol_CheckMark] = {0.98f, 0.78f, 0.20f, 1.0f};
    c[ImGuiCol_PlotHistogram] = {0.98f, 0.78f, 0.20f, 1.0f};
    c[ImGuiCol_NavHighlight] = {1.0f, 1.0f, 1.0f, 0.95f};  // the keys' focus, plain on orange and navy
}

}  // namespace

Window::Window(const std::string& title, int width, int height) {
    try {
        Open(title, width, height);
    } catch (...) {
        Close();  // a half-opened window releases what it took
        throw;
    }
}

void Window::Open(const std::string& title, int width, int height) {
    // Without a Wayland compositor SDL's Wayland probe only prints a stray error about
    // XDG_RUNTIME_DIR; X11 or an offscreen surface is all there is. SDL_VIDEODRIVER still wins.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,offscreen", SDL_HINT_DEFAULT);
    // Before anything loads GL: software GL sizes its raster pool once, when it starts.
    const std::optional<int> rasterPool = RasterThreads::LimitPool();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        throw WindowError(std::string("no display to open a window on (") + SDL_GetError() + ")");
    }
    _sdlStarted = true;
    // Smooth edges where the GPU does them for free; software GL pays for every sample, so
    // there the window opens again without them, and without depth or stencil: the scene is
    // drawn offscreen there and only stretched and overlaid here, which llvmpipe does on its
    // fast path only into a bare colour buffer.
    const bool multisampled = OpenSurface(title, width, height, MultisampleSamples, true);
    const bool software = multisampled && IsSoftwareRenderer();
    if (!multisampled || software) {
        CloseSurface();
        if (!OpenSurface(title, width, height, 0, !software)) {
            throw WindowError(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        }
    }
    // No vertical sync: the frame loop paces itself to its frame budget.
    SDL_GL_SetSwapInterval(0);
    Log::Info("Window: {} ({}x multisampling)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), _samples);
    if (IsSoftwareRenderer()) {
        if (rasterPool) Log::Info("Software GL: {} raster threads asked for", *rasterPool);
        if (const int tied = RasterThreads::KeepApart(); tied > 0) {
            Log::Info("Software GL: {} raster threads kept to a core each", tied);
        }
    }

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the player's working directory
    // A focused button does not take the keys from the game: the game knows when a menu is open.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavNoCaptureKeyboard;
    WarmStyle();
    ImGui_ImplSDL2_InitForOpenGL(_window, _context);
    _uiStarted = true;
    RegisterSpritePainters();
    _uiRenderer = std::make_unique<ui::UiRenderer>();

    int windowWidth = 0, drawableWidth = 0, ignored = 0;
    SDL_GetWindowSize(_window, &windowWidth, &ignored);
    SDL_GL_GetDrawableSize(_window, &drawableWidth, &ignored);
    LoadFonts(windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f);
}

bool Window::OpenSurface(const std::string& title, int width, int height, int samples, bool depth) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);  // the silhouettes of people behind walls
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) throw WindowError(std::string("the window could not be opened: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(_window, MinimumWidth, MinimumHeight);
    SetIcon();
    _context = SDL_GL_CreateContext(_window);
    if (!_context) return false;
    SDL_GL_MakeCurrent(_window, _context);
    _samples = samples;
    return true;
}

void Window::SetIcon() {
    constexpr int IconSize = 64;  // px; the window manager scales it
    std::vector<uint8_t> pixels = ui::PaintAppIcon(IconSize);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), IconSize, IconSize, 32, IconSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;  // a window without an icon still plays
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

void Window::CloseSurface() {
    if (_context) SDL_GL_DeleteContext(_context);
    _context = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
}

bool Window::IsSoftwareRenderer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software") != std::string::npos;
}

Window::~Window() { Close(); }

void Window::Close() {
    _uiRenderer.reset();  // while its GL context is still there
    _fontSet.reset();
    if (_uiStarted) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        _uiStarted = false;
    }
    CloseSurface();
    if (_sdlStarted) SDL_Quit();
    _sdlStarted = false;
}

void Window::LoadFonts(float pixelDensity) {
    ImGuiIO& io = ImGui::GetIO();
    const float density = pixelDensity > 0.5f ? pixelDensity : 1.0f;
    if (std::filesystem::exists(RegularFontPath) && std::filesystem::exists(BoldFontPath)) {
        try {
            _fontSet = std::make_unique<ui::FontSet>(*io.Fonts, ui::FontSet::Face{RegularFontPath, RegularFontSize * density},
                                                     ui::FontSet::Face{BoldFontPath, BoldFontSize * density});
            _fonts.regular = _fontSet->Regular();
            _fonts.bold = _fontSet->Bold();
        } catch (const std::exception& e) {
            Log::Warn("Fonts: {}", e.what());
            _fontSet.reset();
        }
    }
    if (!_fontSet) {
        Log::Warn("DejaVu Sans not found under /usr/share/fonts/truetype/dejavu; using ImGui's built-in font");
        io.Fonts->Clear();
        _fonts.regular = _fonts.bold = io.Fonts->AddFontDefault();
    }
    _pixelDensity = density;
    ApplyFontScale();
}

bool Window::CanDraw(char32_t c) {
    if (_fontSet) return _fontSet->CanDraw(c);
    return c >= 0x20 && c < 0x7F;  // ImGui's own font: ASCII
}

void Window::NeedGlyphs(std::string_view text) {
    if (_fontSet) _fontSet->Need(text);
}

// Fonts are rasterised at the real pixel density and drawn at logical size, times the UI scale.
void Window::ApplyFontScale() { ImGui::GetIO().FontGlobalScale = _uiScale / _pixelDensity; }

void Window::SetUiScale(float scale) {
    if (scale <= 0.0f || scale == _uiScale) return;
    // Sizes of the style are scaled from the designed ones, never compounded.
    ImGui::GetStyle().ScaleAllSizes(scale / _uiScale);
    _uiScale = scale;
    ApplyFontScale();
}

void Window::SetVsync(bool vsync) {
    // Adaptive first (a late frame tears instead of waiting a whole refresh), then plain.
    if (!vsync) {
        SDL_GL_SetSwapInterval(0);  // some drivers (Xvfb's) have no interval to set: already off
        return;
    }
    if (SDL_GL_SetSwapInterval(-1) == 0) return;
    if (SDL_GL_SetSwapInterval(1) != 0) Log::Warn("Vertical sync could not be turned on: {}", SDL_GetError());
}

bool Window::HasWindowManager() const {
    // Only X11 can be without one; Wayland compositors always manage their windows.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(_window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    // A window manager that follows the desktop conventions marks the root window with
    // _NET_SUPPORTING_WM_CHECK; SDL's own full screen asks that manager to do the work.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &remaining, &data);
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return found;
}

void Window::SetFullscreen(bool fullscreen) {
    if (fullscreen == _fullscreen) return;
    if (HasWindowManager()) {
        if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warn("Full screen could not be {}: {}", fullscreen ? "entered" : "left", SDL_GetError());
            return;
        }
    } else if (fullscreen) {
        // Nobody to honour a full-screen request: cover the display ourselves.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(_window), 0), &display) != 0) {
            Log::Warn("Full screen could not be entered: {}", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(_window, &_windowedBounds.x, &_windowedBounds.y);
        SDL_GetWindowSize(_window, &_windowedBounds.z, &_windowedBounds.w);
        SDL_SetWindowBordered(_window, SDL_FALSE);
        SDL_SetWindowPosition(_window, display.x, display.y);
        SDL_SetWindowSize(_window, display.w, display.h);
        _fullscreenByHand = true;
    } else if (_fullscreenByHand) {
        SDL_SetWindowSize(_window, _windowedBounds.z, _windowedBounds.w);
        SDL_SetWindowPosition(_window, _windowedBounds.x, _windowedBounds.y);
        SDL_SetWindowBordered(_window, SDL_TRUE);
        _fullscreenByHand = false;
    }
    _fullscreen = fullscreen;
    Log::Info("Window: {} ({}x{} px)", fullscreen ? "full screen" : "windowed", DrawableSize().x, DrawableSize().y);
}

void Window::PollEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        switch (event.type) {
            case SDL_QUIT:
                _closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: _closeRequested = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: _focused = false; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: _focused = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: _minimised = false; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = event.type == SDL_KEYDOWN;
                if (down && event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
                const SDL_Scancode key = event.key.keysym.scancode;
                if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) _enterHeld = down;
                if (key == SDL_SCANCODE_SPACE) _spaceHeld = down;
                break;
            }
            default:
                break;
        }
        if (onEvent) onEvent(event);
    }
}

void Window::BeginUi() {
    // Characters the last frame's texts asked for go into the atlas before this frame uses it.
    if (_fontSet && _fontSet->Rebuild()) ImGui::GetIO().Fonts->SetTexID(nullptr);
    _uiRenderer->PrepareFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (_uiFrameTime > 0) io.DeltaTime = _uiFrameTime;
    ImGuiContext& context = *ImGui::GetCurrentContext();
    const bool navigating = (io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard) && !io.WantTextInput;
    const bool pressing = _enterHeld || _spaceHeld;
    // The first press on a menu whose focus is not shown yet only shows it: nobody presses a
    // button they cannot see.
    bool reveal = false;
    if (navigating && pressing && !_pressHeld && (context.NavDisableHighlight || context.NavId == 0)) {
        _pressSwallowed = reveal = true;
    }
    if (!pressing) _pressSwallowed = false;
    _pressHeld = pressing;
    // ImGui presses a focused button with Space only; Enter (and a pad's A, which is Enter) too.
    if (navigating) io.KeysDown[SDL_SCANCODE_SPACE] = pressing && !_pressSwallowed;
    ImGui::NewFrame();
    if (reveal && context.NavWindow) {
        if (context.NavId == 0) ImGui::NavInitWindow(context.NavWindow, true);
        context.NavDisableHighlight = false;
        context.NavDisableMouseHover = true;
    }
}

void Window::SetKeyboardNavigation(bool on) {
    ImGuiIO& io = ImGui::GetIO();
    if (on) {
        io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    } else {
        io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    }
}

void Window::FinishUi() { ImGui::Render(); }

void Window::DrawUi() {
    if (const ImDrawData* data = ImGui::GetDrawData()) _uiRenderer->Draw(*data);
}

void Window::Present() { SDL_GL_SwapWindow(_window); }

glm::ivec2 Window::DrawableSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    return {width, height};
}

}  // namespace dw::app
