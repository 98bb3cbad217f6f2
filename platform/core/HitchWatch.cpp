#include "platform/core/HitchWatch.h"

namespace dw {

bool HitchWatch::Add(double workSeconds) {
    const bool over = workSeconds > _budget;
    const bool hitch = over && _seen && workSeconds > HitchRatio * _usual;
    if (over) ++_overBudget;
    if (hitch) ++_hitches;
    // Every frame counts towards the usual work, hitches too: a lasting change (a heavy view, a
    // full-window screen) stops being news after a few frames.
    _usual = _seen ? _usual + (workSeconds - _usual) * Follow : workSeconds;
    _seen = true;
    return hitch;
}

}  // namespace dw
