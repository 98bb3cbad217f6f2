#pragma once

#include "platform/core/Component.h"

#include <string>

namespace dw {

class StackController;

// Sweeps loose items of one type lying around it into a stack, ten times a second.
class ItemCollector : public Component {
public:
    static constexpr double SweepInterval = 0.1;  // s

    std::string type;             // the item type it collects
    Ref<StackController> stack;   // where collected items go
    float detectionRange = 1.5f;  // m, radius of the sweep around the collector

    void Start() override;

private:
    Sequence CollectProgress();
    void Sweep();
};

}  // namespace dw
