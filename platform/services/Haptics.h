#pragma once

#include <optional>

namespace dw {

// The patterns the haptics package knows.
enum class HapticType { Selection, Success, Warning, Failure, MediumImpact };

const char* HapticTypeName(HapticType type);

// What feels a pattern: a gamepad's rumble in the window. Headless there is none.
class HapticOutput {
public:
    virtual ~HapticOutput() = default;
    virtual void Play(HapticType type) = 0;
};

// Desktop stand-in for the haptics package: plays one pattern of a type on the output, if there
// is one, and remembers what it played.
class Haptics {
public:
    void SetOutput(HapticOutput* output) { _output = output; }
    void Play(HapticType type);

    int PlayedCount() const { return _played; }
    std::optional<HapticType> Last() const { return _last; }

private:
    HapticOutput* _output = nullptr;
    std::optional<HapticType> _last;
    int _played = 0;
};

}  // namespace dw
