/*
 * Slides the card between aloneX and besideX in proportion to the board's alpha: with the
 * defaults, 0.5 gives -350.
 */
#include "game/match/LobbyLayoutController.h"

#include <algorithm>

namespace dw {

void LobbyLayoutController::Update() {
    if (!card) return;
    const float open = board ? std::clamp(board->alpha, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 at = card->LocalPosition();
    card->SetLocalPosition({aloneX + (besideX - aloneX) * open, at.y, at.z});
}

}  // namespace dw
