#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Variable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace dw {

class UIText;

// The gold counter on screen, in short form (12K, 3M), with a little pulse on every change.
class GoldView : public Component {
public:
    static constexpr float PulseScale = 1.2f;      // times the counter's size at the peak
    static constexpr float PulseDuration = 0.15f;  // s, each half of the pulse

    std::shared_ptr<IntVariable> goldValues;  // the gold counter
    Ref<UIText> text;

    void Start() override;
    // Connected to the counter's changed event.
    void UpdateView();

    // Whole thousands or millions, rounded down: 1999 reads 1K, 2500000 reads 2M.
    static std::string GetShorthandedVersion(int64_t amount);
};

}  // namespace dw
