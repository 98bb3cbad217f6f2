#include "app/SaveBanner.h"

#include "app/Window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace dw::app {

namespace {
constexpr float TextSize = 18.0f;     // px
constexpr float Margin = 16.0f;       // px from the window's edges
constexpr float Padding = 10.0f;      // px around the text
constexpr size_t LongestReason = 160;  // characters of the store's message shown
}  // namespace

std::pair<glm::vec2, glm::vec2> SaveBanner::Draw(const std::string& failure, const WindowFonts& fonts) {
    if (failure.empty()) return {};
    std::string text = "The game could not be saved: " + failure.substr(0, LongestReason);
    if (failure.size() > LongestReason) text += "...";
    text += "  Retrying.";
    ImDrawList& d = *ImGui::GetForegroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The UI size setting: the bold font is made at 40 px a logical pixel and drawn scaled.
    const float ui = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    const float margin = Margin * ui, padding = Padding * ui;
    const float wrap = std::max(100.0f, display.x - 2.0f * (margin + padding));
    // The store's message is drawn as it is, never as a format string.
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const ImVec2 extent = fonts.bold->CalcTextSizeA(TextSize * ui, 1e6f, wrap, begin, end);
    const ImVec2 max{display.x - margin, display.y - margin};
    const ImVec2 min{margin, std::round(max.y - extent.y - 2.0f * padding)};
    d.AddRectFilled({min.x, min.y + 3 * ui}, {max.x, max.y + 3 * ui}, IM_COL32(10, 10, 10, 90), 8.0f * ui);
    d.AddRectFilled(min, max, IM_COL32(150, 28, 28, 235), 8.0f * ui);
    d.AddRect(min, max, IM_COL32(255, 200, 200, 200), 8.0f * ui, 0, 2.0f * ui);
    d.AddText(fonts.bold, TextSize * ui, {min.x + padding, min.y + padding}, IM_COL32(255, 245, 240, 255), begin, end, wrap);
    return {{min.x, min.y}, {max.x, max.y}};
}

}  // namespace dw::app
