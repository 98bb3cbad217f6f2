#pragma once

#include "platform/core/Component.h"

namespace dw {

class OwnerController;
class StackController;

// A pile of free gold (the coins on the raft floor) that flows into the player standing in its
// trigger volume: one coin every other frame, then a rest of a second after the last.
class FreeStackController : public Component {
public:
    Ref<StackController> stack;  // the pile; its owner initialises it

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

private:
    Sequence FreeStackProgress();

    Ref<OwnerController> _owner;  // the player while inside
};

}  // namespace dw
