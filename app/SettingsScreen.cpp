#include "app/SettingsScreen.h"

#include "app/Window.h"
#include "game/start/DataManager.h"
#include "platform/services/PublishingService.h"

#include <imgui.h>

namespace dw::app {
namespace {

constexpr float CardWidth = 380.0f;  // px
constexpr float SwitchWidth = 64.0f;
constexpr float SwitchHeight = 32.0f;

// A labelled on/off switch; true when it was flipped.
bool Switch(const char* label, bool& on) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(ImGui::GetContentRegionMax().x - SwitchWidth);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID(label);
    const bool flipped = ImGui::InvisibleButton("switch", {SwitchWidth, SwitchHeight});
    ImGui::PopID();
    if (flipped) on = !on;
    ImDrawList& d = *ImGui::GetWindowDrawList();
    const float r = SwitchHeight * 0.5f;
    d.AddRectFilled(at, {at.x + SwitchWidth, at.y + SwitchHeight}, on ? IM_COL32(92, 196, 104, 255) : IM_COL32(86, 98, 112, 255), r);
    const float knobX = on ? at.x + SwitchWidth - r : at.x + r;
    d.AddCircleFilled({knobX, at.y + r}, r - 4.0f, IM_COL32(250, 248, 240, 255));
    return flipped;
}

void Bind(const char* label, BoolVariable& variable) {
    bool on = variable.Value();
    if (Switch(label, on)) variable.SetValue(on);
}

}  // namespace

void SettingsScreen::Draw(PublishingService& publishing, DataManager& data, const WindowFonts& fonts) {
    if (!publishing.IsSettingsVisible()) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, display, IM_COL32(0, 0, 0, 110));

    ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({CardWidth, 0.0f});
    ImGui::SetNextWindowFocus();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Settings", nullptr, flags)) {
        ImGui::PushFont(fonts.bold);
        ImGui::SetWindowFontScale(0.7f);
        ImGui::TextUnformatted("Settings");
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
        ImGui::Separator();
        Bind("Music", *data.music);
        Bind("Sound", *data.sound);
        Bind("Vibration", *data.vibration);
        ImGui::Spacing();
        if (ImGui::Button("Close", {-1.0f, 0.0f})) publishing.HideSettings();
    }
    ImGui::End();
}

}  // namespace dw::app
