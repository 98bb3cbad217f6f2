#pragma once

#include "game/battle/BattleMapView.h"

#include <functional>

namespace dw::app {

struct WindowFonts;

// The battle map in the window: a sea chart with the player's raft on the left and the
// chapter's five enemy rafts along a route, each with its enemy count coloured against the
// player's side and its treasure; a beaten raft shows a cross, the reward raft an advert
// badge. A tap on an open raft calls `onPick` with its index; the close button `onClose`.
class BattleMapScreen {
public:
    void Draw(const BattleMapView& view, const WindowFonts& fonts, const std::function<void(int)>& onPick,
              const std::function<void()>& onClose);
};

}  // namespace dw::app
