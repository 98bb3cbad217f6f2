#pragma once

#include "game/battle/BattleMapView.h"

#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <optional>

struct ImDrawList;

namespace dw::app {

struct WindowFonts;

// The battle map in the window: a sea chart with the player's raft on the left and the
// chapter's five enemy rafts along a route, each with its enemy count coloured against the
// player's side and its treasure; a beaten raft shows a cross, the reward raft an advert
// badge. A tap on an open raft calls `onPick` with its index; the close button `onClose`.
class BattleMapScreen {
public:
    BattleMapScreen();
    ~BattleMapScreen();
    void Draw(const BattleMapView& view, const WindowFonts& fonts, const std::function<void(int)>& onPick,
              const std::function<void()>& onClose);
    // The chart's opaque panel as the last Draw laid it out, in drawable px (x0, y0, x1, y1), when
    // it was fully shown: it hides whatever lies under it.
    const std::optional<glm::vec4>& Covered() const { return _covered; }
    // The whole chart, frame included, as the last Draw laid it out, in px (x0, y0, x1, y1).
    const std::optional<glm::vec4>& Chart() const { return _chart; }

private:
    std::unique_ptr<ImDrawList> _shapes;  // the fully shown chart's, before they become its picture
    std::optional<glm::vec4> _covered;
    std::optional<glm::vec4> _chart;
};

}  // namespace dw::app
