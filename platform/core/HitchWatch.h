#pragma once

namespace dw {

// Tells a hitch from a slow stretch in a window's frames. A frame is a hitch when its work runs
// over the frame's budget and over `HitchRatio` times the usual work of the frames before it: one
// slow frame among quick ones (a save on a slow disk, a first use, a page fault) is caught, while
// a stretch of heavy frames (a busy view, a full-window screen) is news for its first few frames
// only, not frame after frame.
class HitchWatch {
public:
    static constexpr double HitchRatio = 2.0;
    // How quickly the usual work follows the frames: about the last 16 count.
    static constexpr double Follow = 1.0 / 16;

    explicit HitchWatch(double budgetSeconds) : _budget(budgetSeconds) {}

    // One frame's work, s; true when that frame is a hitch.
    bool Add(double workSeconds);

    double Budget() const { return _budget; }             // s
    double Usual() const { return _usual; }               // s, moving average of the work so far
    long long OverBudget() const { return _overBudget; }  // frames whose work ran over the budget
    long long Hitches() const { return _hitches; }

private:
    double _budget;       // s
    double _usual = 0;    // s
    bool _seen = false;   // a frame has been added
    long long _overBudget = 0;
    long long _hitches = 0;
};

}  // namespace dw
