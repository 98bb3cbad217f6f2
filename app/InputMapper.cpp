#include "app/InputMapper.h"

#include "platform/core/Scene.h"
#include "platform/input/FloatingJoystick.h"

#include <SDL.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace dw::app {

InputMapper::InputMapper() = default;

InputMapper::~InputMapper() {
    for (SDL_GameController* controller : _controllers) SDL_GameControllerClose(controller);
}

void InputMapper::Handle(const SDL_Event& event, const std::function<bool(glm::vec2)>& pressIsTaken) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            _pointer = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            _held = true;
            _pressedThisFrame = true;
            _dismiss = true;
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
            if (_dragging) _dragEnded = true;
            _dragging = false;
            break;
        case SDL_KEYDOWN:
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
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) _settingsToggle = true;
            _dismiss = true;
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                _dismissBack = true;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) _controllers.push_back(controller);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(_controllers, [&](SDL_GameController* controller) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != event.cdevice.which) return false;
                SDL_GameControllerClose(controller);
                return true;
            });
            break;
        default:
            break;
    }
}

FloatingJoystick* InputMapper::Joystick(Scene& scene) {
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
        if (length > StickDeadZone) {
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
        if (state[SDL_SCANCODE_W] || state[SDL_SCANCODE_UP]) keys.y += 1;
        if (state[SDL_SCANCODE_S] || state[SDL_SCANCODE_DOWN]) keys.y -= 1;
        if (state[SDL_SCANCODE_D] || state[SDL_SCANCODE_RIGHT]) keys.x += 1;
        if (state[SDL_SCANCODE_A] || state[SDL_SCANCODE_LEFT]) keys.x -= 1;
    }
    keys += StickDirection();
    const float length = glm::length(keys);
    input.moveKeys = length > 1.0f ? keys / length : keys;

    if (FloatingJoystick* joystick = Joystick(scene)) {
        if (_dragStarted) joystick->BeginDrag(_pressPoint);
        if (_dragging) joystick->MoveDrag(_pointer);
        if (_dragEnded && !_dragging) joystick->EndDrag();
    }
    _pressedThisFrame = false;
    _dragStarted = false;
    _dragEnded = false;
}

void InputMapper::Release() {
    if (_dragging) _dragEnded = true;
    _dragging = false;
    _held = false;
}

bool InputMapper::TakeSettingsToggle() { return std::exchange(_settingsToggle, false); }
bool InputMapper::TakeConsoleToggle() { return std::exchange(_consoleToggle, false); }
bool InputMapper::TakeDismiss(bool& back) {
    back = std::exchange(_dismissBack, false);
    return std::exchange(_dismiss, false);
}

}  // namespace dw::app

