/*
 * Draws the advert that PublishingService currently holds as a centred card over a dimmed game,
 * with a picture painted from plain shapes. Draw keeps no countdown of its own: it works out the
 * time left from the advert's shownFor and AutoCloseSeconds, then picks the button from that and
 * from whether the advert is rewarded. A press goes back to the service through CloseAdvert, with
 * true only once the countdown has run out. The card's rectangle is stored at the end, for Card to
 * hand out until the next Draw.
 */
#include "app/AdvertOverlay.h"

#include "app/Window.h"
#include "platform/services/PublishingService.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace dw::app {
namespace {

constexpr float CardWidth = 440.0f;      // px
constexpr float BannerHeight = 150.0f;   // px
constexpr float Margin = 16.0f;          // px, the least from the window's sides

// Our own house advert: a raft on a calm sea under a sunny sky.
void Banner(ImDrawList& d, ImVec2 min, ImVec2 max, double seconds) {
    const float w = max.x - min.x, h = max.y - min.y;
    d.AddRectFilledMultiColor(min, max, IM_COL32(120, 190, 240, 255), IM_COL32(120, 190, 240, 255),
                              IM_COL32(30, 110, 180, 255), IM_COL32(30, 110, 180, 255));
    d.AddCircleFilled({min.x + w * 0.82f, min.y + h * 0.28f}, h * 0.14f, IM_COL32(255, 226, 120, 255));
    // Swings 3 px either way, once in about 3.1 s. Raft, mast and sail all add the same bob, so
    // they move as one.
    const float bob = static_cast<float>(std::sin(seconds * 2.0)) * 3.0f;
    const ImVec2 raftMin{min.x + w * 0.28f, min.y + h * 0.62f + bob}, raftMax{min.x + w * 0.72f, min.y + h * 0.74f + bob};
    d.AddRectFilled(raftMin, raftMax, IM_COL32(170, 118, 64, 255), 4.0f);
    for (int i = 1; i < 6; ++i) {
        const float x = raftMin.x + (raftMax.x - raftMin.x) * static_cast<float>(i) / 6.0f;
        d.AddLine({x, raftMin.y}, {x, raftMax.y}, IM_COL32(120, 80, 40, 255), 2.0f);
    }
    d.AddLine({min.x + w * 0.5f, raftMin.y}, {min.x + w * 0.5f, min.y + h * 0.18f + bob}, IM_COL32(110, 74, 40, 255), 4.0f);
    d.AddTriangleFilled({min.x + w * 0.5f + 3, min.y + h * 0.2f + bob}, {min.x + w * 0.5f + 3, min.y + h * 0.56f + bob},
                        {min.x + w * 0.66f, min.y + h * 0.52f + bob}, IM_COL32(250, 246, 236, 255));
    d.AddRectFilled({min.x, min.y + h * 0.78f}, max, IM_COL32(25, 90, 160, 255));
}

}  // namespace

void AdvertOverlay::Draw(PublishingService& publishing, const WindowFonts& fonts) {
    // Cleared before the early return, so Card doesn't keep the rectangle of an advert that has
    // gone.
    _card = {};
    const auto& advert = publishing.Current();
    if (!advert) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The UI size setting: the bold font is made at 40 px a logical pixel and drawn scaled.
    const float ui = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    // At ui 1.5 the card asks for 660 px; a window 600 px wide holds it to 600 - 32 = 568.
    const float width = std::min(CardWidth * ui, display.x - 2 * Margin);
    const float bannerHeight = BannerHeight * ui;
    // The background list lies behind every ImGui window, so this dims the game but not the card.
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, display, IM_COL32(0, 0, 0, 150));

    const double length = PublishingService::AutoCloseSeconds;
    const double remaining = std::max(0.0, length - advert->shownFor);
    const bool finished = remaining <= 0.0;

    ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({width, 0.0f});
    ImGui::SetNextWindowFocus();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Advert", nullptr, flags)) {
        ImGui::PushFont(fonts.bold);
        ImGui::SetWindowFontScale(0.6f);
        ImGui::TextUnformatted(advert->rewarded ? "Watch for a reward" : "A word from the harbour");
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();

        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float inner = ImGui::GetContentRegionAvail().x;
        Banner(*ImGui::GetWindowDrawList(), at, {at.x + inner, at.y + bannerHeight}, ImGui::GetTime());
        // Banner paints straight into the draw list, which doesn't move the cursor; the Dummy
        // reserves its space so the progress bar lands below it.
        ImGui::Dummy({inner, bannerHeight});

        ImGui::ProgressBar(static_cast<float>(std::min(advert->shownFor / length, 1.0)), {-1.0f, 8.0f * ui}, "");
        // Rounded up, so 4.2 s left reads 5 and the count never shows 0 while the button still
        // waits.
        const int seconds = static_cast<int>(std::ceil(remaining));
        if (advert->rewarded) {
            if (finished) {
                ImGui::TextUnformatted("Your reward is ready.");
                // Nothing after a CloseAdvert call in this Draw reads advert again; keep it so, as
                // the call may end it.
                if (ImGui::Button("Collect reward (Enter)", {-1.0f, 0.0f})) publishing.CloseAdvert(true);
            } else {
                ImGui::Text("Reward in %d s", seconds);
                if (ImGui::Button("Skip, no reward (Esc)", {-1.0f, 0.0f})) publishing.CloseAdvert(false);
            }
        } else if (finished) {
            if (ImGui::Button("Close (Enter)", {-1.0f, 0.0f})) publishing.CloseAdvert(true);
        } else {
            ImGui::BeginDisabled();
            ImGui::Button(("Close in " + std::to_string(seconds) + " s").c_str(), {-1.0f, 0.0f});
            ImGui::EndDisabled();
        }
        // Position and size belong to the current window, so they are read before End.
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        _card = {{pos.x, pos.y}, {pos.x + size.x, pos.y + size.y}};
    }
    ImGui::End();
}

}  // namespace dw::app
