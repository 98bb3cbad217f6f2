/*
 * Shows the result of the last battle as a two-line banner near the top of the window. The scene
 * overload finds the GameManager, turns the outcome's end time into an age and passes both on; the
 * other overload measures the texts, sizes the box around them and paints it. Nothing is stored
 * between calls: visibility and fade follow from the age alone.
 */
#include "app/BattleBanner.h"

#include "app/Window.h"
#include "game/start/GameManager.h"
#include "platform/core/Scene.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dw::app {

namespace {
constexpr float TitleSize = 34.0f;   // px
constexpr float LineSize = 20.0f;    // px
constexpr float Top = 78.0f;         // px, below the gold counter
constexpr float Padding = 14.0f;     // px
constexpr double FadeSeconds = 0.8;  // s at the end of the banner's time
}  // namespace

void BattleBanner::Draw(const Scene& scene, const WindowFonts& fonts) {
    const GameManager* director = scene.FindComponent<GameManager>();
    // Until a battle has ended there is no outcome, and nothing is drawn.
    if (!director || !director->LastBattle()) return;
    const BattleOutcome& outcome = *director->LastBattle();
    Draw(outcome, scene.GetTime().time - outcome.endedAt, fonts);
}

std::pair<glm::vec2, glm::vec2> BattleBanner::Draw(const BattleOutcome& outcome, double age, const WindowFonts& fonts) {
    // A negative age, with the scene's clock behind endedAt, draws nothing either; at exactly
    // ShowSeconds the banner is already gone.
    if (age < 0 || age >= ShowSeconds) return {};
    // Stays at 1 until age 4.2, then falls: at 4.6 s it is 0.4 / 0.8 = 0.5, and a(90) gives 45.
    const float alpha = static_cast<float>(std::clamp((ShowSeconds - age) / FadeSeconds, 0.0, 1.0));
    const auto a = [alpha](int value) { return static_cast<int>(std::lround(value * alpha)); };

    const std::string title = BattleBannerTitle(outcome);
    const std::string line = BattleBannerLine(outcome);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The UI size setting: the bold font is made at 40 px a logical pixel and drawn scaled.
    const float ui = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    const float padding = Padding * ui;
    const float wrap = std::max(200.0f, display.x * 0.8f);
    // The title is measured as one line, while the text below it may wrap and make the box taller.
    const ImVec2 titleExtent = fonts.bold->CalcTextSizeA(TitleSize * ui, 1e6f, 0.0f, title.c_str(), title.c_str() + title.size());
    const ImVec2 lineExtent = fonts.bold->CalcTextSizeA(LineSize * ui, 1e6f, wrap, line.c_str(), line.c_str() + line.size());
    const float width = std::max(titleExtent.x, lineExtent.x) + 2 * padding;
    // One padding above the title, half between the texts and one below: 35 px in all at ui 1.
    const float height = titleExtent.y + lineExtent.y + 2.5f * padding;
    const ImVec2 min{std::round(display.x * 0.5f - width * 0.5f), Top * ui};
    const ImVec2 max{min.x + width, min.y + height};

    ImDrawList& d = *ImGui::GetForegroundDrawList();
    const ImU32 fill = outcome.won ? IM_COL32(24, 92, 52, a(235)) : IM_COL32(120, 30, 28, a(235));
    const ImU32 edge = outcome.won ? IM_COL32(255, 214, 90, a(255)) : IM_COL32(255, 190, 180, a(230));
    // Painted back to front: shadow, fill, edge, then the texts.
    d.AddRectFilled({min.x, min.y + 4 * ui}, {max.x, max.y + 4 * ui}, IM_COL32(0, 0, 0, a(90)), 12.0f * ui);
    d.AddRectFilled(min, max, fill, 12.0f * ui);
    d.AddRect(min, max, edge, 12.0f * ui, 0, 2.5f * ui);
    // The texts are drawn as they are, never as format strings.
    d.AddText(fonts.bold, TitleSize * ui, {std::round(display.x * 0.5f - titleExtent.x * 0.5f), min.y + padding},
              IM_COL32(255, 246, 220, a(255)), title.c_str(), title.c_str() + title.size());
    // Needs the same wrap width as lineExtent was measured with, or the text would outgrow its
    // box.
    d.AddText(fonts.bold, LineSize * ui, {std::round(display.x * 0.5f - lineExtent.x * 0.5f), min.y + padding * 1.5f + titleExtent.y},
              IM_COL32(255, 240, 200, a(255)), line.c_str(), line.c_str() + line.size(), wrap);
    return {{min.x, min.y}, {max.x, max.y}};
}

}  // namespace dw::app
