#include "app/SettingsScreen.h"

#include "app/FocusRing.h"
#include "app/PausedOverlay.h"
#include "app/Window.h"
#include "game/start/DataManager.h"
#include "platform/services/PublishingService.h"
#include "platform/services/WindowSettings.h"

#include <imgui.h>

#include <algorithm>

namespace dw::app {
namespace {

constexpr float CardWidth = 420.0f;  // px at UI scale 1
constexpr float SwitchWidth = 64.0f;
constexpr float SwitchHeight = 32.0f;
constexpr float SliderWidth = 200.0f;

constexpr float DesignedFontSize = 18.0f;  // px the sizes above were drawn against
constexpr float Margin = 8.0f;             // px kept from the window's edges and the banner
constexpr float MinFit = 0.4f;             // the card shrinks no further to fit

// Sizes follow the text, so the UI size setting grows the switches with their labels.
float Scaled(float px) { return px * ImGui::GetFontSize() / DesignedFontSize; }

// A labelled on/off switch; true when it was flipped.
bool Switch(const char* label, bool& on) {
    const float width = Scaled(SwitchWidth), height = Scaled(SwitchHeight);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    ImGui::SameLine(ImGui::GetContentRegionMax().x - width);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushID(label);
    const bool flipped = ImGui::InvisibleButton("switch", {width, height});
    FocusRing(height * 0.5f + 4.0f);
    ImGui::PopID();
    if (flipped) on = !on;
    ImDrawList& d = *ImGui::GetWindowDrawList();
    const float r = height * 0.5f;
    d.AddRectFilled(at, {at.x + width, at.y + height}, on ? IM_COL32(92, 196, 104, 255) : IM_COL32(86, 98, 112, 255), r);
    const float knobX = on ? at.x + width - r : at.x + r;
    d.AddCircleFilled({knobX, at.y + r}, r - 4.0f, IM_COL32(250, 248, 240, 255));
    return flipped;
}

// Works on a copy and calls SetValue only on a flip, so drawing alone never writes to the
// variable.
bool Bind(const char* label, BoolVariable& variable) {
    bool on = variable.Value();
    if (!Switch(label, on)) return false;
    variable.SetValue(on);
    return true;
}

// A labelled slider in whole steps; true once a change is let go (or made by keyboard).
bool Slider(const char* label, int& value, int min, int max, const char* format) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    const float width = Scaled(SliderWidth);
    ImGui::SameLine(ImGui::GetContentRegionMax().x - width);
    ImGui::SetNextItemWidth(width);
    ImGui::PushID(label);
    // No typed value: Enter (a pad's A) takes the slider, and the arrows move it.
    ImGui::SliderInt("##slider", &value, min, max, format, ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
    ImGui::PopID();
    return ImGui::IsItemDeactivatedAfterEdit();
}

}  // namespace

SettingsScreen::Changes SettingsScreen::Draw(PublishingService& publishing, DataManager& data, WindowSettings& settings,
                                             const WindowFonts& fonts) {
    Changes changes;
    if (!publishing.IsSettingsVisible()) return changes;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, display, IM_COL32(0, 0, 0, 110));

    // Between the "Paused" banner and the bottom edge, shrunk when it would not fit there.
    const float top = PausedOverlay::BannerBottom(fonts) + Margin;
    const float room = std::max(1.0f, display.y - Margin - top);
    ImGui::SetNextWindowPos({display.x * 0.5f, top + room * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({std::min(Scaled(CardWidth) * _fit, display.x - 2.0f * Margin), 0.0f});
    ImGui::SetNextWindowFocus();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
    // An opaque card: the hints and labels under it never show through its rows.
    ImVec4 card = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    card.w = 1.0f;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, card);
    const bool shown = ImGui::Begin("Settings", nullptr, flags);
    ImGui::PopStyleColor();
    if (shown) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                            {ImGui::GetStyle().ItemSpacing.x * _fit, ImGui::GetStyle().ItemSpacing.y * _fit});
        ImGui::PushFont(fonts.bold);
        ImGui::SetWindowFontScale(0.7f * _fit);
        ImGui::TextUnformatted("Settings");
        ImGui::SetWindowFontScale(_fit);
        ImGui::PopFont();
        ImGui::Separator();
        changes.game |= Bind("Music", *data.music);
        changes.window |= Slider("Music volume", settings.musicVolume, 0, 100, "%d%%");
        changes.game |= Bind("Sound", *data.sound);
        changes.window |= Slider("Effects volume", settings.effectsVolume, 0, 100, "%d%%");
        changes.game |= Bind("Vibration", *data.vibration);
        ImGui::Separator();
        changes.window |= Switch("Full screen", settings.fullscreen);
        changes.window |= Switch("Vertical sync", settings.vsync);
        changes.window |= Slider("UI size", settings.uiScale, WindowSettings::MinUiScale, WindowSettings::MaxUiScale, "%d%%");
        ImGui::Spacing();
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
        if (ImGui::Button("Close", {half, 0.0f})) publishing.HideSettings();
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(196, 72, 60, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(220, 92, 78, 255));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(170, 58, 48, 255));
        if (ImGui::Button("Quit", {half, 0.0f})) changes.quit = true;
        ImGui::PopStyleColor(3);
        ImGui::PopStyleVar();
        // The card's height as drawn now sets next frame's fit: it settles in a frame or two.
        const float height = ImGui::GetWindowHeight();
        _top = ImGui::GetWindowPos().y;
        _bottom = _top + height;
        if (height > room) {
            _fit = std::max(MinFit, _fit * room / height);
        } else if (_fit < 1.0f && height < room * 0.9f) {
            _fit = std::min(1.0f, _fit * room * 0.95f / height);
        }
    }
    ImGui::End();
    return changes;
}

}  // namespace dw::app
