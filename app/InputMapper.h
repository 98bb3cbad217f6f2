#pragma once

#include "platform/core/Ref.h"

#include <glm/vec2.hpp>

#include <SDL_scancode.h>

#include <cstdint>
#include <functional>
#include <vector>

typedef union SDL_Event SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace dw {
class FloatingJoystick;
class Scene;
}  // namespace dw

namespace dw::app {

// Turns the player's devices into the game's input. A left-button drag (or a touch, which SDL
// reports as one) steers the floating joystick with the press point as its centre; WASD, the
// arrow keys and a game controller's left stick become the scene's moveKeys. Esc (or the
// controller's start button) asks for the settings screen, F1 or the backquote for the log console.
// A controller also presses the keys the screens know, so every screen a key works works with a
// pad: A is Enter, B is Esc, the d-pad and the left stick are the arrows, the shoulders Page Up
// and Page Down, and the right stick turns the wheel.
class InputMapper {
public:
    InputMapper();
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // One event, after ImGui has seen it. `pressIsTaken` tells whether a press at a point
    // belongs to the UI (a button, a panel, a window) rather than to the game.
    void Handle(const SDL_Event& event, const std::function<bool(glm::vec2)>& pressIsTaken);
    // Writes this frame's input into the scene and its joystick, then clears one-frame edges.
    // While the keyboard is taken (a menu, a text field) neither keys nor sticks walk the player.
    void Apply(Scene& scene, bool keyboardTaken);
    // Lets go of everything held (the window lost focus).
    void Release();
    // Esc or start was pressed since the last call.
    bool TakeSettingsToggle();
    // F1 or the backquote was pressed since the last call (the log console).
    bool TakeConsoleToggle();
    // Esc, Enter, a left click or any gamepad button since the last call (closes an advert);
    // `back` tells whether one of them was Esc or the pad's back or B.
    bool TakeDismiss(bool& back);

    static constexpr float StickDeadZone = 0.2f;  // of full tilt, ignored on a gamepad stick

    // The game controllers plugged in now (for their rumble).
    const std::vector<SDL_GameController*>& Controllers() const { return _controllers; }

private:
    FloatingJoystick* Joystick(Scene& scene);
    // The controller's press as the key it stands for, through SDL's queue, so the UI and the
    // window both see a key.
    static void PressKey(SDL_Scancode key, bool down);
    void StickAsArrows(const SDL_Event& event);
    void WheelFromRightStick();
    glm::vec2 StickDirection() const;

    glm::vec2 _pointer{0.0f};      // px from the window's top left
    glm::vec2 _pressPoint{0.0f};
    bool _held = false;            // left button down
    bool _pressedThisFrame = false;
    bool _dragging = false;        // the press went to the joystick
    bool _dragStarted = false;     // since the last Apply
    bool _dragEnded = false;
    bool _settingsToggle = false;
    bool _consoleToggle = false;
    bool _dismiss = false;
    bool _dismissBack = false;
    Ref<FloatingJoystick> _joystick;
    int _stickArrowX = 0, _stickArrowY = 0;  // the arrow the left stick holds down now, per axis
    uint64_t _lastWheel = 0;                 // ms (SDL ticks) of the right stick's last wheel step
    std::vector<SDL_GameController*> _controllers;
};

}  // namespace dw::app
