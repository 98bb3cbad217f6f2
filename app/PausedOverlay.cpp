/*
 * Draws the pause notice on ImGui's foreground list, above the ordinary UI windows. Draw picks a
 * full-screen dimming or a small banner, and BannerBottom repeats the banner's arithmetic so a
 * caller can lay out below it. The two must change together, or the reported edge no longer fits
 * the picture.
 */
#include "app/PausedOverlay.h"

#include "app/Window.h"

#include <imgui.h>

namespace dw::app {
namespace {

constexpr const char* Title = "Paused";
constexpr const char* Hint = "Click the window to go on";
constexpr float TitleSize = 56.0f;  // px at UI scale 1
constexpr float BannerSize = 30.0f;
constexpr float BannerTop = 24.0f;

// The dark copy goes first, offset 2 px right and 3 px down, so the coloured text covers it.
void Shadowed(ImDrawList& d, ImFont* font, float size, ImVec2 at, ImU32 colour, const char* text) {
    d.AddText(font, size, {at.x + 2, at.y + 3}, IM_COL32(0, 0, 0, 140), text);
    d.AddText(font, size, at, colour, text);
}

}  // namespace

float PausedOverlay::BannerBottom(const WindowFonts& fonts) {
    const float scale = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    const float size = BannerSize * scale;
    const ImVec2 text = fonts.bold->CalcTextSizeA(size, 1e6f, 0.0f, Title);
    // Equals max.y in Draw. At scale 1 a 30 px line gives 24 + 30 + 15 = 69 px.
    return BannerTop * scale + text.y + size * 0.5f;
}

void PausedOverlay::Draw(bool inBackground, bool settingsOpen, const WindowFonts& fonts) {
    if (!inBackground && !settingsOpen) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The UI size setting: the bold font is made at 40 px a logical pixel and drawn scaled.
    const float scale = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    ImDrawList& d = *ImGui::GetForegroundDrawList();
    // The background case wins when both flags are set, and returns before the banner is drawn.
    if (inBackground) {
        d.AddRectFilled({0, 0}, display, IM_COL32(8, 16, 26, 150));
        const float size = TitleSize * scale;
        const ImVec2 title = fonts.bold->CalcTextSizeA(size, 1e6f, 0.0f, Title);
        // The title's lower edge sits at mid-height, with the hint just below: at scale 1 the hint
        // is 22.4 px high and starts about 9 px under the middle.
        Shadowed(d, fonts.bold, size, {display.x * 0.5f - title.x * 0.5f, display.y * 0.5f - title.y}, IM_COL32(255, 236, 160, 255),
                 Title);
        const float hintSize = size * 0.4f;
        const ImVec2 hint = fonts.regular->CalcTextSizeA(hintSize, 1e6f, 0.0f, Hint);
        Shadowed(d, fonts.regular, hintSize, {display.x * 0.5f - hint.x * 0.5f, display.y * 0.5f + hintSize * 0.4f},
                 IM_COL32(240, 240, 235, 255), Hint);
        return;
    }
    // Over the settings screen: a banner at the top, the card stays readable below it.
    const float size = BannerSize * scale;
    const ImVec2 text = fonts.bold->CalcTextSizeA(size, 1e6f, 0.0f, Title);
    const ImVec2 min{display.x * 0.5f - text.x * 0.5f - size, BannerTop * scale};
    const ImVec2 max{display.x * 0.5f + text.x * 0.5f + size, min.y + text.y + size * 0.5f};
    // A corner radius of half the height rounds the ends into a pill.
    d.AddRectFilled(min, max, IM_COL32(22, 38, 56, 220), (max.y - min.y) * 0.5f);
    // The box is half a text size taller than the text, so a quarter above centres it.
    Shadowed(d, fonts.bold, size, {display.x * 0.5f - text.x * 0.5f, min.y + size * 0.25f}, IM_COL32(255, 236, 160, 255), Title);
}

}  // namespace dw::app
