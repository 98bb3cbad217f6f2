/*
 * Counts and remembers each haptic pattern played, then passes it to the output if one is set; a
 * pattern played without an output still counts.
 */
#include "platform/services/Haptics.h"

namespace dw {

const char* HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::Selection: return "Selection";
        case HapticType::Success: return "Success";
        case HapticType::Warning: return "Warning";
        case HapticType::Failure: return "Failure";
        case HapticType::MediumImpact: return "MediumImpact";
    }
    return "Unknown";
}

void Haptics::Play(HapticType type) {
    ++_played;
    _last = type;
    if (_output) _output->Play(type);
}

}  // namespace dw
