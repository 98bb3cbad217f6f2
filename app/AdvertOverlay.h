#pragma once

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
    void Draw(PublishingService& publishing, const WindowFonts& fonts);
};

}  // namespace dw::app
