#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace dw {

// The lobby card stands in the middle of the window, and moves aside as the leaderboard opens
// beside it, so neither leaves half the window empty.
class LobbyLayoutController : public Component {
public:
    Ref<GameObject> card;         // the lobby card
    Ref<CanvasGroup> board;       // the leaderboard's group: its opacity says how open it is
    float aloneX = 0.0f;          // canvas units, the card's x with the board closed
    float besideX = -700.0f;      // with the board open

    LobbyLayoutController() { SetTicks(TickUpdate); }
    void Update() override;
};

}  // namespace dw
