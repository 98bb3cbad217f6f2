#pragma once

#include "platform/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace dw {

// A timeline of tweens and callbacks: Append plays after what is there, Join alongside the
// last appended, Insert at a time. Children are placed by time from the sequence's start, so
// they keep the timeline however the frames fall. Fill it before it first plays; its own loops
// are not supported (it plays once), and a child's endless loops play once inside it.
class TweenSequence final : public Tween {
public:
    void Append(const std::shared_ptr<Tween>& tween);
    void Join(const std::shared_ptr<Tween>& tween);
    void Insert(float at, const std::shared_ptr<Tween>& tween);
    void AppendInterval(float seconds);
    void AppendCallback(std::function<void()> callback);
    // Every child still to come jumps to its end, in timeline order, with its callbacks.
    void Complete() override;

protected:
    bool Seek(double position) override;

private:
    struct Entry {
        float start;  // s, from the start of the sequence
        std::shared_ptr<Tween> tween;
        bool done = false;
    };
    bool CanEdit() const;
    void Place(float at, const std::shared_ptr<Tween>& tween);
    std::vector<Entry> _entries;  // in timeline order
    float _lastStart = 0;
};

}  // namespace dw
