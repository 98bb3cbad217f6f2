/*
 * Gathers SDL events into held state and one-frame edges, which Apply then copies into the scene
 * and its joystick once a frame. Handle must see the frame's events before Apply runs, because
 * Apply clears the edges. Pad buttons and a tilted left stick are pushed back into SDL's queue as
 * key events, so they return through Handle like real keys. Walking and the wheel instead read the
 * sticks directly during Apply. The settings, console and dismiss requests outlive Apply and wait
 * until their Take method is called.
 */
#include "app/InputMapper.h"

#include "platform/core/Scene.h"
#include "platform/input/FloatingJoystick.h"

#include <SDL.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dw::app {

namespace {

constexpr float StickArrowTilt = 0.5f;      // of full tilt: the left stick holds an arrow down
constexpr float WheelTilt = 0.5f;           // of full tilt: the right stick turns the wheel
// At most 12.5 steps a second; the stick is checked once per Apply, so slow frames give fewer.
constexpr uint64_t WheelStepMs = 80;        // between two wheel steps while it is held

// Buttons without a key give SDL_SCANCODE_UNKNOWN, which Handle skips. Start and back are among
// them, as Handle deals with those itself.
SDL_Scancode KeyOf(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return SDL_SCANCODE_RETURN;
        case SDL_CONTROLLER_BUTTON_B: return SDL_SCANCODE_ESCAPE;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return SDL_SCANCODE_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return SDL_SCANCODE_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return SDL_SCANCODE_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return SDL_SCANCODE_RIGHT;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return SDL_SCANCODE_PAGEUP;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return SDL_SCANCODE_PAGEDOWN;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

}  // namespace

InputMapper::InputMapper() = default;

// Closes the pads opened in Handle, so the mapper has to be destroyed while SDL is still running.
InputMapper::~InputMapper() {
    for (SDL_GameController* controller : _controllers) SDL_GameControllerClose(controller);
}

void InputMapper::Handle(const SDL_Event& event, const std::function<bool(glm::vec2)>& pressIsTaken) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            _pointer = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            _held = true;
            // Stays set even if the button is released before Apply, so a click shorter than a
            // frame still reaches the game.
            _pressedThisFrame = true;
            _dismiss = true;
            // An empty callback means that no press is taken. A press the UI takes still counts as
            // held and as a dismissal, but never starts a joystick drag.
            if (!pressIsTaken || !pressIsTaken(_pointer)) {
                _dragging = true;
                _dragStarted = true;
                _pressPoint = _pointer;
            }
            break;
        case SDL_MOUSEMOTION:
            _pointer = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            _pointer = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            _held = false;
            // Only a drag that began on the joystick reports an end, so releasing a UI button does
            // not touch it.
            if (_dragging) _dragEnded = true;
            _dragging = false;
            break;
        case SDL_KEYDOWN:
            // Key repeats are dropped, so holding Esc asks for the settings once.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE) _settingsToggle = true;
            if (event.key.keysym.sym == SDLK_ESCAPE) _dismissBack = true;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_RETURN ||
                event.key.keysym.sym == SDLK_KP_ENTER) {
                _dismiss = true;
            }
            // The backquote by its place on the keyboard, so it is the same key on every layout.
            if (event.key.keysym.sym == SDLK_F1 || event.key.keysym.scancode == SDL_SCANCODE_GRAVE) _consoleToggle = true;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_START) _settingsToggle = true;
            if (down) {
                _dismiss = true;
                // B also goes out as Escape below, and that key comes back through Handle to ask
                // for the settings as well.
                if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                    _dismissBack = true;
                }
            }
            // The release is passed on as well as the press, or the key would look held for ever
            // to whoever tracks it.
            if (const SDL_Scancode key = KeyOf(event.cbutton.button); key != SDL_SCANCODE_UNKNOWN) PressKey(key, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            StickAsArrows(event);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) _controllers.push_back(controller);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(_controllers, [&](SDL_GameController* controller) {
                // SDL gives a device index when a pad is added but an instance id when it is
                // removed, so the pad is found by the id of its joystick.
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != event.cdevice.which) return false;
                SDL_GameControllerClose(controller);
                return true;
            });
            // A pad pulled out with its stick tilted lets go of the arrow it held.
            if (_controllers.empty()) {
                if (_stickArrowX) PressKey(_stickArrowX < 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT, false);
                if (_stickArrowY) PressKey(_stickArrowY < 0 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN, false);
                _stickArrowX = _stickArrowY = 0;
            }
            break;
        default:
            break;
    }
}

// Pushing an event does not change SDL_GetKeyboardState, so these keys reach event readers but do
// not walk the player; StickDirection does that for the left stick. SDL copies the event into its
// queue, so a local one is enough.
void InputMapper::PressKey(SDL_Scancode key, bool down) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) e.key.windowID = SDL_GetWindowID(focus);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&e);
}

void InputMapper::StickAsArrows(const SDL_Event& event) {
    const uint8_t axis = event.caxis.axis;
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    const float tilt = static_cast<float>(event.caxis.value) / 32767.0f;
    // A raw value of 20000 is a tilt of 0.61 and holds an arrow; 16000 is 0.49 and holds none.
    const int arrow = tilt > StickArrowTilt ? 1 : tilt < -StickArrowTilt ? -1 : 0;
    // A reference, so that the assignment below updates the member for this axis.
    int& held = axis == SDL_CONTROLLER_AXIS_LEFTX ? _stickArrowX : _stickArrowY;
    // The axis reports every small movement, but only a change of arrow sends keys.
    if (arrow == held) return;
    // The stick's y grows downwards, as the screen's does.
    const SDL_Scancode less = axis == SDL_CONTROLLER_AXIS_LEFTX ? SDL_SCANCODE_LEFT : SDL_SCANCODE_UP;
    const SDL_Scancode more = axis == SDL_CONTROLLER_AXIS_LEFTX ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_DOWN;
    // The old arrow is released before the new one is pressed: a flick from full left to full
    // right sends Left up, then Right down.
    if (held != 0) PressKey(held < 0 ? less : more, false);
    held = arrow;
    if (held != 0) PressKey(held < 0 ? less : more, true);
}

// Polled rather than driven by events, because a stick held still sends none. With several pads
// the strongest tilt counts.
void InputMapper::WheelFromRightStick() {
    float tilt = 0;
    for (SDL_GameController* controller : _controllers) {
        const float y = static_cast<float>(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY)) / 32767.0f;
        if (std::abs(y) > std::abs(tilt)) tilt = y;
    }
    const uint64_t now = SDL_GetTicks64();
    if (std::abs(tilt) < WheelTilt || now < _lastWheel + WheelStepMs) return;
    _lastWheel = now;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.timestamp = static_cast<Uint32>(now);
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) e.wheel.windowID = SDL_GetWindowID(focus);
    // Pushed away scrolls up, as a wheel turned away does.
    e.wheel.y = tilt < 0 ? 1 : -1;
    e.wheel.preciseY = static_cast<float>(e.wheel.y);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

FloatingJoystick* InputMapper::Joystick(Scene& scene) {
    // The joystick found is kept, and the scene is searched again only while the reference is
    // empty.
    if (!_joystick) _joystick = scene.FindComponent<FloatingJoystick>();
    return _joystick.Get();
}

glm::vec2 InputMapper::StickDirection() const {
    for (SDL_GameController* controller : _controllers) {
        const auto axis = [&](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(controller, a)) / 32767.0f;
        };
        // The stick's y grows downwards; the game's grows upwards.
        const glm::vec2 stick{axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
        const float length = glm::length(stick);
        // The first pad outside the dead zone decides and later ones are ignored. The test also
        // keeps the division below away from a zero length.
        if (length > StickDeadZone) {
            // Rescaled so that motion starts from zero at the dead zone's edge: a length of 0.6
            // gives (0.6 - 0.2) / 0.8 = 0.5. Corners can exceed a length of 1 and are capped.
            const float tilt = std::min((length - StickDeadZone) / (1.0f - StickDeadZone), 1.0f);
            return stick / length * tilt;
        }
    }
    return glm::vec2(0.0f);
}

void InputMapper::Apply(Scene& scene, bool keyboardTaken) {
    InputState& input = scene.Input();
    input.pointerDown = _pressedThisFrame;
    input.pointerHeld = _held;
    input.pointerPosition = _pointer;

    glm::vec2 keys{0.0f};
    if (!keyboardTaken) {
        const Uint8* state = SDL_GetKeyboardState(nullptr);
        // Opposite keys cancel out, and W together with Up counts once.
        if (state[SDL_SCANCODE_W] || state[SDL_SCANCODE_UP]) keys.y += 1;
        if (state[SDL_SCANCODE_S] || state[SDL_SCANCODE_DOWN]) keys.y -= 1;
        if (state[SDL_SCANCODE_D] || state[SDL_SCANCODE_RIGHT]) keys.x += 1;
        if (state[SDL_SCANCODE_A] || state[SDL_SCANCODE_LEFT]) keys.x -= 1;
        keys += StickDirection();
    }
    // Outside the keyboard test, so the right stick still scrolls while a menu has the keys.
    WheelFromRightStick();
    const float length = glm::length(keys);
    // Only lengths above 1 are cut: W and D give (0.71, 0.71) rather than a faster diagonal, while
    // a half-tilted stick keeps its half speed.
    input.moveKeys = length > 1.0f ? keys / length : keys;

    if (FloatingJoystick* joystick = Joystick(scene)) {
        // Begin, move and end run in this order, so a press and release within one frame still
        // make a complete drag.
        if (_dragStarted) joystick->BeginDrag(_pressPoint);
        if (_dragging) joystick->MoveDrag(_pointer);
        // If a new press followed the release in the same frame, _dragging is true again and the
        // end is skipped, so the new drag is not cut off.
        if (_dragEnded && !_dragging) joystick->EndDrag();
    }
    // Cleared even when the scene has no joystick, so an old edge cannot reach one that appears
    // later.
    _pressedThisFrame = false;
    _dragStarted = false;
    _dragEnded = false;
}

void InputMapper::Release() {
    // The joystick is only told at the next Apply, through the same flag a normal release sets.
    if (_dragging) _dragEnded = true;
    _dragging = false;
    _held = false;
}

// Reads and clears in one step, so several presses between two calls count as one.
bool InputMapper::TakeSettingsToggle() { return std::exchange(_settingsToggle, false); }
bool InputMapper::TakeConsoleToggle() { return std::exchange(_consoleToggle, false); }
bool InputMapper::TakeDismiss(bool& back) {
    // Both flags are cleared together, so a back press cannot linger and colour a later dismissal.
    back = std::exchange(_dismissBack, false);
    return std::exchange(_dismiss, false);
}

}  // namespace dw::app

