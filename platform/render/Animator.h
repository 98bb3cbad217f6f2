#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Event.h"

#include <map>
#include <string>

namespace dw {

// An animation controller's parameters. Game code sets them; the front end poses the mesh
// from them. Headless runs keep the values so tests can read them.
class Animator : public Component {
public:
    void SetFloat(const std::string& name, float value) { _floats[name] = value; }
    // The kept place of a float parameter, for a caller that writes it every step: a store
    // there is SetFloat(name, value) without the lookup. It stays valid as long as this
    // animator lives (parameters are never removed). Taking it reads the same as unset: 0.
    float& FloatSlot(const std::string& name) { return _floats[name]; }
    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    // A trigger stays set until the front end (or ResetTrigger) consumes it.
    void SetTrigger(const std::string& name) { _triggers[name] = true; }
    void ResetTrigger(const std::string& name) { _triggers[name] = false; }

    float GetFloat(const std::string& name) const {
        auto it = _floats.find(name);
        return it == _floats.end() ? 0.0f : it->second;
    }
    bool GetBool(const std::string& name) const {
        auto it = _bools.find(name);
        return it != _bools.end() && it->second;
    }
    bool IsTriggerSet(const std::string& name) const {
        auto it = _triggers.find(name);
        return it != _triggers.end() && it->second;
    }

    // Named moments of an animation (a sword's hit frame), raised by whoever plays it.
    Event<const std::string&> animationEvent;

private:
    std::map<std::string, float> _floats;
    std::map<std::string, bool> _bools;
    std::map<std::string, bool> _triggers;
};

}  // namespace dw
