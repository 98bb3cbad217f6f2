#pragma once

#include <glm/vec2.hpp>

#include <utility>

namespace dw {
class PublishingService;
}

namespace dw::app {

struct WindowFonts;

// The advert on screen as a card over the game, with its countdown. An interstitial can be
// closed once the countdown ends; a rewarded advert can be skipped at any time but pays only
// when it was watched to the end and then collected.
class AdvertOverlay {
public:
    // Drawn at the UI size in ImGui's font scale, never wider than the window.
    void Draw(PublishingService& publishing, const WindowFonts& fonts);
    // The card as the last Draw laid it out (px, top left and bottom right), empty without an advert.
    const std::pair<glm::vec2, glm::vec2>& Card() const { return _card; }

private:
    std::pair<glm::vec2, glm::vec2> _card;
};

}  // namespace dw::app
