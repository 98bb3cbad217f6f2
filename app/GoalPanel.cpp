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

float WrapWidth(float displayWidth) { return std::clamp(displayWidth * 0.3f, 160.0f, 380.0f); }
}  // namespace

std::pair<glm::vec2, glm::vec2> GoalPanel::Reserved(glm::vec2 display) {
    const float height = 2 * Padding + 4.0f + MostLines * GoalSize * 1.2f;
    return {{0.0f, Top}, {Left + 2 * Padding + WrapWidth(display.x) + 6.0f, Top + height + 6.0f}};
}

void GoalPanel::Draw(const Scene& scene, const WindowFonts& fonts) {
    const Goal goal = CurrentGoal(scene);
    if (goal.text.empty() && goal.progress.empty()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float wrap = WrapWidth(display.x);
    const auto extentOf = [&](float size, const std::string& text) {
        return text.empty() ? ImVec2{0, 0} : fonts.bold->CalcTextSizeA(size, 1e6f, wrap, text.c_str(), text.c_str() + text.size());
    };
    const ImVec2 goalExtent = extentOf(GoalSize, goal.text);
    const ImVec2 progressExtent = extentOf(ProgressSize, goal.progress);
    const float gap = goal.text.empty() || goal.progress.empty() ? 0.0f : 4.0f;
    const ImVec2 min{Left, Top};
    const ImVec2 max{std::round(min.x + std::max(goalExtent.x, progressExtent.x) + 2 * Padding),
                     std::round(min.y + goalExtent.y + gap + progressExtent.y + 2 * Padding)};
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    d.AddRectFilled({min.x, min.y + 3}, {max.x, max.y + 3}, IM_COL32(0, 0, 0, 80), 10.0f);
    d.AddRectFilled(min, max, IM_COL32(22, 38, 56, 225), 10.0f);
    d.AddRect(min, max, IM_COL32(255, 214, 90, 200), 10.0f, 0, 2.0f);
    float y = min.y + Padding;
    // The goal's texts are the game's: drawn as they are, never as format strings.
    if (!goal.text.empty()) {
        d.AddText(fonts.bold, GoalSize, {min.x + Padding, y}, IM_COL32(255, 240, 200, 255), goal.text.c_str(),
                  goal.text.c_str() + goal.text.size(), wrap);
        y += goalExtent.y + gap;
    }
    if (!goal.progress.empty()) {
        d.AddText(fonts.bold, ProgressSize, {min.x + Padding, y}, IM_COL32(170, 210, 240, 255), goal.progress.c_str(),
                  goal.progress.c_str() + goal.progress.size(), wrap);
    }
}

}  // namespace dw::app
