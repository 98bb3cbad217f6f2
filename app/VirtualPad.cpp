/*
 * Plays a text script as a gamepad through SDL's virtual joystick. Load checks the whole script
 * and sorts it by frame; Step, called with a rising frame number, first ends due taps and then
 * performs the actions that have come up. Plug and Unplug create and remove the device in between,
 * and SDL calls Rumble back while it exists. The log lines carry the frame of the latest Step.
 */
#include "app/VirtualPad.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace dw::app {
namespace {

// A tap is down for one frame: the UI sees the press, and however slow that frame was, a held
// key's repeat (timed in real time) never comes.
constexpr long long TapFrames = 1;

// The table serves both as the check for a known name and as the lookup. Names are matched
// exactly, so "A" is refused.
const std::map<std::string, int>& Buttons() {
    static const std::map<std::string, int> buttons = {
        {"a", SDL_CONTROLLER_BUTTON_A},           {"b", SDL_CONTROLLER_BUTTON_B},
        {"x", SDL_CONTROLLER_BUTTON_X},           {"y", SDL_CONTROLLER_BUTTON_Y},
        {"back", SDL_CONTROLLER_BUTTON_BACK},     {"start", SDL_CONTROLLER_BUTTON_START},
        {"lb", SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {"rb", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},    {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    return buttons;
}

const std::map<std::string, HapticType>& Haptics() {
    static const std::map<std::string, HapticType> types = {
        {"selection", HapticType::Selection}, {"success", HapticType::Success},   {"warning", HapticType::Warning},
        {"failure", HapticType::Failure},     {"mediumimpact", HapticType::MediumImpact},
    };
    return types;
}

// Clamping first keeps the cast in range. The scale is the same both ways: 1 gives 32767, -1 gives
// -32767 and 0.5 gives 16384.
Sint16 Axis(float value) { return static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

VirtualPad::~VirtualPad() {
    // Before the log closes, because SDL can call Rumble, which writes to it, for as long as the
    // pad is attached.
    Unplug();
    if (_log) std::fclose(_log);
}

bool VirtualPad::Load(const std::filesystem::path& script, const std::optional<std::filesystem::path>& rumbleLog,
                      std::string& error) {
    std::ifstream in(script);
    if (!in) {
        error = "--pad-script: cannot read \"" + script.string() + "\"";
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Action action;
        if (!(words >> action.frame)) {
            // No number could be read: a line left blank, perhaps after its comment was cut, is
            // skipped, and anything else is an error.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = "--pad-script line " + std::to_string(number) + ": a frame number first";
            return false;
        }
        words >> action.verb;
        std::string argument;
        bool ok = action.frame >= 0;
        if (action.verb == "plug" || action.verb == "unplug") {
        } else if (action.verb == "stick" || action.verb == "rstick") {
            ok = ok && (words >> action.x >> action.y) && std::abs(action.x) <= 1 && std::abs(action.y) <= 1;
        } else if (action.verb == "press" || action.verb == "release" || action.verb == "tap") {
            // `ok` turns false on an unknown name before the lookup below, so `at` cannot throw.
            ok = ok && (words >> argument) && Buttons().count(argument);
            if (ok) action.button = Buttons().at(argument);
        } else if (action.verb == "haptic") {
            ok = ok && (words >> argument) && Haptics().count(argument);
            if (ok) action.haptic = Haptics().at(argument);
        } else {
            ok = false;
        }
        std::string extra;
        // A leftover word spoils the line too: "5 plug now" is refused, as is "5 tap" for lacking
        // its button.
        if (!ok || (words >> extra)) {
            error = "--pad-script line " + std::to_string(number) + ": not an action: \"" + line.substr(0, 80) + "\"";
            return false;
        }
        _actions.push_back(action);
    }
    // Stable, so actions of one frame keep the script's order: a press written before a release on
    // frame 5 still comes first.
    std::stable_sort(_actions.begin(), _actions.end(), [](const Action& a, const Action& b) { return a.frame < b.frame; });
    // Opened last, since opening for writing empties an existing file; a script with a mistake
    // leaves the old log untouched.
    if (rumbleLog) {
        _log = std::fopen(rumbleLog->c_str(), "w");
        if (!_log) {
            error = "--rumble-log: cannot write \"" + rumbleLog->string() + "\"";
            return false;
        }
    }
    return true;
}

void VirtualPad::Step(long long frame, const std::function<void(HapticType)>& play) {
    _frame = frame;
    // Releases go before new actions so a button can be tapped on consecutive frames: a tap on 10
    // is let go at 11, and another tap on 11 then presses it afresh.
    for (auto it = _releases.begin(); it != _releases.end();) {
        if (it->first > frame) {
            ++it;
            continue;
        }
        if (_joystick) SDL_JoystickSetVirtualButton(_joystick, it->second, SDL_RELEASED);
        it = _releases.erase(it);
    }
    // `_next` only moves forward, so each action runs once. Actions of skipped frames are caught
    // up on the next call, not lost.
    for (; _next < _actions.size() && _actions[_next].frame <= frame; ++_next) {
        const Action& a = _actions[_next];
        if (a.verb == "plug") {
            Plug();
        } else if (a.verb == "unplug") {
            Unplug();
        } else if (a.verb == "haptic") {
            // Checked before the pad is, so a haptic plays even while unplugged.
            if (play) play(a.haptic);
        } else if (!_joystick) {
            continue;  // a pad that is not there moves nothing
        } else if (a.verb == "stick" || a.verb == "rstick") {
            const bool left = a.verb == "stick";
            // The game's y grows upwards, a stick's downwards.
            SDL_JoystickSetVirtualAxis(_joystick, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, Axis(a.x));
            SDL_JoystickSetVirtualAxis(_joystick, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY, Axis(-a.y));
        } else {
            SDL_JoystickSetVirtualButton(_joystick, a.button, a.verb == "release" ? SDL_RELEASED : SDL_PRESSED);
            // Counted from the current frame, not the script's, so a tap performed late still
            // stays down until a later step.
            if (a.verb == "tap") _releases.emplace_back(frame + TapFrames, a.button);
        }
    }
}

void VirtualPad::Plug() {
    if (_joystick) return;
    SDL_VirtualJoystickDesc desc;
    // Zeroed so that callbacks not set below stay null.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Sized by SDL's controller enums, which lets Step use their values directly as axis and
    // button numbers.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Scripted pad";
    // SDL hands this pointer back to Rumble, so the object must stay at its address while plugged.
    desc.userdata = this;
    desc.Rumble = &VirtualPad::Rumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 || !(_joystick = SDL_JoystickOpen(index))) {
        Log::Warn("The scripted pad could not be plugged in: {}", SDL_GetError());
        return;
    }
    // Kept for Unplug: device indices shift as controllers come and go, but an instance id stays
    // with its device.
    _id = SDL_JoystickInstanceID(_joystick);
    // Triggers rest at their lowest, not in the middle.
    SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(_joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

void VirtualPad::Unplug() {
    if (!_joystick) return;
    SDL_JoystickClose(_joystick);
    _joystick = nullptr;
    // Detaching takes a device index, so the current one is looked up by the id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == _id) SDL_JoystickDetachVirtual(i);
    }
    _id = -1;
    // Pending releases belong to the pad that left and must not reach one plugged in later.
    _releases.clear();
}

// Static to fit SDL's C callback; `self` is the pad given in Plug. Without a log the request is
// still accepted, as 0 means success.
int VirtualPad::Rumble(void* self, Uint16 low, Uint16 high) {
    auto* pad = static_cast<VirtualPad*>(self);
    if (pad->_log) {
        std::fprintf(pad->_log, "{\"frame\":%lld,\"ms\":%llu,\"low\":%u,\"high\":%u}\n", pad->_frame,
                     static_cast<unsigned long long>(SDL_GetTicks64()), static_cast<unsigned>(low),
                     static_cast<unsigned>(high));
        // Written out at once, so the lines survive if the run ends abruptly.
        std::fflush(pad->_log);
    }
    return 0;
}

}  // namespace dw::app
