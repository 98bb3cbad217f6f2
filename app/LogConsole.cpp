/*
 * Shows the recent log lines in an ImGui window for as long as the scene holds an active object
 * with the console's name. Draw looks for that object anew each frame and keeps no state of its
 * own, so activating or deactivating the object is all it takes to open or close the window.
 */
#include "app/LogConsole.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <imgui.h>

#include <string_view>

namespace dw::app {
namespace {

// Searches depth first. An inactive object ends the search of its whole branch, so a console under
// an inactive parent stays hidden.
bool HasActive(const GameObject& object, std::string_view name) {
    if (!object.ActiveSelf()) return false;
    if (object.name == name) return true;
    for (const auto& child : object.Children()) {
        if (HasActive(*child, name)) return true;
    }
    return false;
}

ImVec4 LevelColour(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::warn: return {1.0f, 0.82f, 0.35f, 1.0f};
        case spdlog::level::err:
        case spdlog::level::critical: return {1.0f, 0.45f, 0.4f, 1.0f};
        case spdlog::level::debug:
        case spdlog::level::trace: return {0.65f, 0.7f, 0.75f, 1.0f};
        default: return {0.92f, 0.92f, 0.9f, 1.0f};
    }
}

}  // namespace

void LogConsole::Draw(const Scene& scene) {
    bool shown = false;
    for (const auto& root : scene.Roots()) {
        if (HasActive(*root, CanvasName)) {
            shown = true;
            break;
        }
    }
    if (!shown) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot (0, 1) places the window's bottom left corner 12 px in from the screen's. Set only
    // on appearing, so the player can move and resize it while it is open.
    ImGui::SetNextWindowPos({12.0f, display.y - 12.0f}, ImGuiCond_Appearing, {0.0f, 1.0f});
    ImGui::SetNextWindowSize({560.0f, 240.0f}, ImGuiCond_Appearing);
    ImGui::SetNextWindowBgAlpha(0.8f);
    if (ImGui::Begin("Log console", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
        // Measured before the lines are added, with 1 px of tolerance; it tells whether the player
        // was following the newest line.
        const bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
        // Long lines wrap at the window's edge rather than running out of it.
        ImGui::PushTextWrapPos(0.0f);
        for (const Log::Line& line : Log::Recent()) {
            ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(line.level));
            // Log text may quote anything (player names, file contents): never a format string.
            ImGui::TextUnformatted(line.text.c_str(), line.text.c_str() + line.text.size());
            ImGui::PopStyleColor();
        }
        ImGui::PopTextWrapPos();
        // Follows new lines only from the bottom, so someone who scrolled up to read is not pulled
        // away.
        if (atBottom) ImGui::SetScrollHereY(1.0f);
    }
    ImGui::End();
}

}  // namespace dw::app
