#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct ImFont;
struct SDL_Window;
typedef union SDL_Event SDL_Event;

namespace dw::ui {
class FontSet;
class UiRenderer;
}

namespace dw::app {

// The window could not be opened (no display, no OpenGL 3.3 core); the message says why.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
};

// The game's window: SDL2, an OpenGL 3.3 core context without vertical sync, and Dear ImGui on
// top. Resizable, high-DPI aware (fonts are rasterised for the real pixel density), F11 toggles
// fullscreen. It tracks focus and minimising; the caller decides what pausing means.
class Window {
public:
    // The smallest window the game allows: every panel is laid out to fit it at the largest UI size.
    static constexpr int MinimumWidth = 960;   // px
    static constexpr int MinimumHeight = 540;  // px

    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the event queue: ImGui sees every event first, then the window keeps what is its
    // own (close, focus, minimise, F11) and hands each event on to `onEvent`.
    void PollEvents(const std::function<void(const SDL_Event&)>& onEvent);

    void BeginUi();   // starts an ImGui frame
    // A run of a counted number of frames keeps the UI on the game's frame clock (s a frame), so
    // its focus, key repeat and pulses go by frames however slow the machine is; 0 is real time.
    void SetUiFrameTime(float seconds) { _uiFrameTime = seconds; }
    void FinishUi();  // ends it: its draw lists are made, nothing is drawn yet
    void DrawUi();    // draws the finished frame over the scene in the back buffer
    void EndUi() {
        FinishUi();
        DrawUi();
    }
    void Present();  // shows the back buffer

    // Desktop full screen: the window covers its display at the display's own resolution.
    // Without a window manager to ask, the window is made borderless and moved over the
    // display by hand.
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!_fullscreen); }
    bool IsFullscreen() const { return _fullscreen; }
    void SetVsync(bool vsync);
    // The UI's size against its natural size (1 = as designed).
    void SetUiScale(float scale);
    void RequestClose() { _closeRequested = true; }
    // Arrows (and a pad, which presses them) move a visible focus between the UI's buttons,
    // Enter or Space presses the focused one. Off while the arrows walk the player.
    void SetKeyboardNavigation(bool on);

    bool CloseRequested() const { return _closeRequested; }
    bool IsMinimised() const { return _minimised; }
    // Focus lost or minimised: the application is in the background.
    bool InBackground() const { return _minimised || !_focused; }
    glm::ivec2 DrawableSize() const;  // px of the framebuffer (more than the window's on high DPI)
    const WindowFonts& Fonts() const { return _fonts; }
    // Whether some installed font draws the character (a name is refused otherwise).
    bool CanDraw(char32_t c);
    // The characters a text needs go into the fonts before the next frame.
    void NeedGlyphs(std::string_view text);
    ui::FontSet* Glyphs() const { return _fontSet.get(); }

private:
    float _uiFrameTime = 0;  // s a UI frame, 0 for real time
    void Open(const std::string& title, int width, int height);
    // The window and its context; false when no context with these samples can be had.
    // `depth`: the window's framebuffer has depth and stencil buffers of its own.
    bool OpenSurface(const std::string& title, int width, int height, int samples, bool depth);
    void CloseSurface();
    void SetIcon();
    static bool IsSoftwareRenderer();
    void Close();
    void LoadFonts(float pixelDensity);
    void ApplyFontScale();
    bool HasWindowManager() const;

    SDL_Window* _window = nullptr;
    std::unique_ptr<ui::UiRenderer> _uiRenderer;  // draws ImGui's frames
    void* _context = nullptr;  // SDL_GLContext
    WindowFonts _fonts;
    std::unique_ptr<ui::FontSet> _fontSet;  // owns the glyph list; the atlas holds its fonts
    int _samples = 0;  // multisampling of the window's framebuffer
    bool _closeRequested = false;
    bool _minimised = false;
    bool _focused = true;  // a new window starts in front
    bool _fullscreen = false;
    glm::ivec4 _windowedBounds{0};  // x, y, width, height before full screen by hand
    bool _fullscreenByHand = false;  // no window manager: borderless and moved over the display
    float _pixelDensity = 1.0f;     // drawable px per window px, when the fonts were made
    float _uiScale = 1.0f;
    bool _enterHeld = false;       // Return or keypad Enter is down
    bool _spaceHeld = false;
    bool _pressHeld = false;       // either was down at the last UI frame
    bool _pressSwallowed = false;  // this press only showed the focus
    bool _sdlStarted = false;
    bool _uiStarted = false;
};

}  // namespace dw::app
