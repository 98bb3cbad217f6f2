#include "app/GoalPanel.h"

#include "app/Window.h"
#include "game/tutorial/GoalGuide.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace dw::app {

namespace {
constexpr float GoalSize = 19.0f;      // px
constexpr float ProgressSize = 17.0f;  // px
constexpr float Left = 14.0f;          // px, in line with the settings button
constexpr float Top = 80.0f;           // px, under the HUD's top strip
constexpr float Padding = 9.0f;        // px
constexpr int MostLines = 4;           // of the goal and the progress together

// Wider with the UI size, so a goal takes as many lines at every size and stays in its corner.
float WrapWidth(float displayWidth, float uiScale) { return std::clamp(displayWidth * 0.3f, 160.0f, 380.0f) * uiScale; }
}  // namespace

std::pair<glm::vec2, glm::vec2> GoalPanel::Reserved(glm::vec2 display, float uiScale) {
    const float height = (2 * Padding + 4.0f + MostLines * GoalSize * 1.2f) * uiScale;
    return {{0.0f, Top * uiScale}, {(Left + 2 * Padding + 6.0f) * uiScale + WrapWidth(display.x, uiScale), Top * uiScale + height + 6.0f * uiScale}};
}

void GoalPanel::Draw(const Scene& scene, const WindowFonts& fonts) { Draw(CurrentGoal(scene), fonts); }

std::pair<glm::vec2, glm::vec2> GoalPanel::Draw(const Goal& goal, const WindowFonts& fonts) {
    if (goal.text.empty() && goal.progress.empty()) return {};
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The UI size setting: the bold font is made at 40 px a logical pixel and drawn scaled.
    const float ui = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    const float wrap = WrapWidth(display.x, ui);
    const float padding = Padding * ui;
    const auto extentOf = [&](float size, const std::string& text) {
        return text.empty() ? ImVec2{0, 0} : fonts.bold->CalcTextSizeA(size, 1e6f, wrap, text.c_str(), text.c_str() + text.size());
    };
    const ImVec2 goalExtent = extentOf(GoalSize * ui, goal.text);
    const ImVec2 progressExtent = extentOf(ProgressSize * ui, goal.progress);
    const float gap = goal.text.empty() || goal.progress.empty() ? 0.0f : 4.0f * ui;
    const ImVec2 min{Left * ui, Top * ui};
    const ImVec2 max{std::round(min.x + std::max(goalExtent.x, progressExtent.x) + 2 * padding),
                     std::round(min.y + goalExtent.y + gap + progressExtent.y + 2 * padding)};
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    d.AddRectFilled({min.x, min.y + 3 * ui}, {max.x, max.y + 3 * ui}, IM_COL32(0, 0, 0, 80), 10.0f * ui);
    d.AddRectFilled(min, max, IM_COL32(22, 38, 56, 225), 10.0f * ui);
    d.AddRect(min, max, IM_COL32(255, 214, 90, 200), 10.0f * ui, 0, 2.0f * ui);
    float y = min.y + padding;
    // The goal's texts are the game's: drawn as they are, never as format strings.
    if (!goal.text.empty()) {
        d.AddText(fonts.bold, GoalSize * ui, {min.x + padding, y}, IM_COL32(255, 240, 200, 255), goal.text.c_str(),
                  goal.text.c_str() + goal.text.size(), wrap);
        y += goalExtent.y + gap;
    }
    if (!goal.progress.empty()) {
        d.AddText(fonts.bold, ProgressSize * ui, {min.x + padding, y}, IM_COL32(170, 210, 240, 255), goal.progress.c_str(),
                  goal.progress.c_str() + goal.progress.size(), wrap);
    }
    return {{min.x, min.y}, {max.x, max.y}};
}

}  // namespace dw::app
