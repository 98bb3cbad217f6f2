#pragma once

#include "platform/core/Component.h"

#include <vector>

namespace dw {

class CrewController;
class StackController;

// Takes the player's carried items one by one, newest first, while the player stands in its
// trigger volume (the trash bin). Hired crew members standing in it keep theirs.
class ItemReceiver : public Component {
public:
    static constexpr double ReceiveInterval = 0.2;  // s between two items

    Ref<StackController> stack;  // where received items go; rebuilt empty on every start, never saved

    void Start() override;
    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;

    // Moves the member's last landed item, whatever its type, into the stack, if there is room.
    void ReceiveItemFromCrew(CrewController* crew);

private:
    Sequence ReceiveProgress();

    std::vector<Ref<CrewController>> _insideCrews;  // in order of entry
};

}  // namespace dw
