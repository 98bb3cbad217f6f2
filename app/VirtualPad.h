#pragma once

#include "platform/services/Haptics.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dw::app {

// A gamepad made of a script, for trying the window with a pad where none is plugged in: SDL's
// virtual joystick, which the game sees as any other controller, moved frame by frame. Every
// rumble the game asks of it is written down, a JSON line each. The script is one action a
// line, "<frame> <action> [arguments]", "#" starting a comment:
//   plug | unplug                      the pad comes or goes
//   stick X Y | rstick X Y             left or right stick, -1..1 each (y up)
//   press B | release B | tap B        a button (a b x y back start lb rb up down left right);
//                                      a tap is released on the next frame
//   haptic T                           the game plays pattern T (selection success warning
//                                      failure mediumimpact), as a cue would
class VirtualPad {
public:
    struct Action {
        long long frame = 0;
        std::string verb;
        int button = -1;  // SDL_GameControllerButton
        float x = 0, y = 0;
        HapticType haptic = HapticType::Selection;
    };

    ~VirtualPad();

    // Reads the script; false with the reason (naming the line) when it is not one.
    bool Load(const std::filesystem::path& script, const std::optional<std::filesystem::path>& rumbleLog, std::string& error);
    // Before the frame's events: this frame's actions. A haptic action is handed to `play`.
    void Step(long long frame, const std::function<void(HapticType)>& play);

private:
    void Plug();
    void Unplug();
    static int Rumble(void* self, Uint16 low, Uint16 high);

    std::vector<Action> _actions;
    size_t _next = 0;
    std::vector<std::pair<long long, int>> _releases;  // frame, button
    SDL_Joystick* _joystick = nullptr;
    SDL_JoystickID _id = -1;
    long long _frame = 0;
    std::FILE* _log = nullptr;
};

}  // namespace dw::app
