/*
 * Draws the gold counter, the settings button and the dragged joystick with ImGui, straight from
 * the game's state each frame. Draw picks the counter's source and passes text and scale to
 * DrawGold, which does the same work for either source. The only state kept between frames is the
 * last gold amount and the start of its pulse, both used by OwnPulse alone. Reserved and
 * SettingsButtonRight recompute the layout from the same constants without drawing, so a change to
 * the drawn sizes has to be made there too.
 */
#include "app/Hud.h"

#include "app/GoalPanel.h"
#include "app/Window.h"
#include "game/content/RaftGame.h"
#include "game/player/GoldView.h"
#include "game/start/DataManager.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/services/PublishingService.h"
#include "platform/ui/UIText.h"
#include "platform/ui/draw/IconCache.h"
#include "platform/ui/draw/SpriteIcons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace dw::app {
namespace {
// Text and button sizes are multiplied by uiScale where they are used; TopMargin stays in plain
// pixels at every scale.
constexpr float GoldTextSize = 32.0f;  // px
constexpr float TopMargin = 14.0f;     // px
constexpr float SettingsButtonSize = 46.0f;  // px
}  // namespace

// Integer division drops the remainder, so 999,999 gives "999K" and 1,999,999 gives "1M". A
// negative amount fails both tests and is written in full.
std::string Hud::ShortAmount(long long amount) {
    if (amount >= 1'000'000) return std::to_string(amount / 1'000'000) + "M";
    if (amount >= 1'000) return std::to_string(amount / 1'000) + "K";
    return std::to_string(amount);
}

// Both the view and its text must be active; a null result makes Draw fall back to the stored gold
// amount.
const GoldView* Hud::FindGoldView(const Scene& scene) {
    const GoldView* view = scene.FindComponent<GoldView>();
    return view && view->IsActiveAndEnabled() && view->text && view->text->IsActiveAndEnabled() ? view : nullptr;
}

// A bold font of 80 px with a global scale of 0.5 gives a uiScale of 1. With the settings open
// only the counter is left out; the button is still drawn, and so is a joystick in mid-drag. The
// joystick may be null.
void Hud::Draw(RaftGame& game, const WindowFonts& fonts, const FloatingJoystick* joystick) {
    // The UI size setting: the bold font is made at 40 px a logical pixel and drawn scaled.
    const float uiScale = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    // Under the settings the "Paused" banner takes the counter's place at the top.
    if (game.Publishing().IsSettingsVisible()) {
    } else if (const GoldView* view = FindGoldView(game.GetScene())) {
        // The game's own counter: its text, and its pulse as the scale of its object.
        const UIText& text = *view->text;
        // Only the x scale is read, so the counter grows evenly even if the object's scale does
        // not.
        DrawGold(text.text, text.gameObject().LocalScale().x, uiScale, fonts);
    } else {
        // The pulse follows the full amount, not the short text: going from 1,200 to 1,300 pulses
        // although both read "1K".
        const int gold = game.Data().playerGoldAmount->Value();
        DrawGold(ShortAmount(gold), OwnPulse(gold), uiScale, fonts);
    }
    DrawSettingsButton(game, uiScale);
    if (joystick && joystick->IsDragging()) DrawJoystick(*joystick);
}

std::vector<std::pair<glm::vec2, glm::vec2>> Hud::Reserved(glm::vec2 display, float uiScale) {
    // The counter at its pulse's peak and the settings button, with a little air below.
    const float goldHeight = GoldTextSize * uiScale * PulseScale * 1.42f + 3.0f;
    // The 1.42 is DrawGold's height for one unit of text size (1 + 0.35 * 1.2), and the 3 and 2
    // are the two shadow drops. At scale 1 the counter needs 32 * 1.2 * 1.42 + 3 = 57.5 px against
    // the button's 48, so the strip ends at 14 + 57.5 + 6 = 77.5 px.
    const float strip = TopMargin + std::max(goldHeight, SettingsButtonSize * uiScale + 2.0f) + 6.0f;
    return {{{0.0f, 0.0f}, {display.x, strip}}, GoalPanel::Reserved(display, uiScale)};
}

float Hud::OwnPulse(int gold) {
    const double now = ImGui::GetTime();
    // The first call only records the amount, so the gold a game starts with does not pulse. A
    // change during a pulse starts it over.
    if (_hasGold && gold != _lastGold) _pulseStart = now;
    _hasGold = true;
    _lastGold = gold;
    // At rest this returns exactly 1, which DrawGold compares against to decide whether the plate
    // may come from the cache.
    if (_pulseStart < 0 || now - _pulseStart >= PulseSeconds) return 1.0f;
    const float t = static_cast<float>((now - _pulseStart) / PulseSeconds);
    // A triangle wave: 0.075 s in, t is 0.25 and the scale 1.1; at 0.15 s it peaks at 1.2, then
    // falls back to 1.
    return 1.0f + (PulseScale - 1.0f) * (t < 0.5f ? t * 2.0f : (1.0f - t) * 2.0f);
}

void Hud::DrawGold(const std::string& text, float scale, float uiScale, const WindowFonts& fonts) {
    // The scale may come from a game object, so a zero or huge value is held to a readable range.
    scale = std::clamp(scale, 0.5f, 2.0f);
    // Kept before uiScale is multiplied in, so the test for holding still sees the pulse alone and
    // works at every UI size.
    const float pulse = scale;
    scale *= uiScale;
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float size = GoldTextSize * scale;
    // The counter's text is the game's: drawn as it is, never as a format string.
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // The wrap width of 0 keeps the text on one line, and the same size is used for measuring and
    // drawing.
    const ImVec2 extent = fonts.bold->CalcTextSizeA(size, 1e6f, 0.0f, begin, end);
    const float icon = size * 1.05f;
    const float pad = size * 0.35f;
    // Of the three pads, 0.6 lies left of the icon, 0.7 between icon and text, and the remaining
    // 1.7 right of the text.
    const float width = icon + pad + extent.x + pad * 2.0f;
    const float height = size + pad * 1.2f;
    const ImVec2 min{std::round(display.x * 0.5f - width * 0.5f), TopMargin};
    const ImVec2 max{min.x + width, min.y + height};
    constexpr float ShadowDrop = 3.0f;  // px
    // The plate: its shadow, its fill and its rim.
    const auto plate = [](ImDrawList& list, glm::vec2 from, glm::vec2 to) {
        // The rectangle passed in includes room for the shadow, so that the cached picture does
        // not cut it off; here it is taken off again to get the plate itself.
        const ImVec2 a{from.x, from.y}, b{to.x, to.y - ShadowDrop};
        const float rounding = (b.y - a.y) * 0.5f;
        list.AddRectFilled({a.x, a.y + ShadowDrop}, {b.x, b.y + ShadowDrop}, IM_COL32(10, 20, 30, 90), rounding);
        list.AddRectFilled(a, b, IM_COL32(22, 38, 56, 200), rounding);
        list.AddRect(a, b, IM_COL32(255, 214, 90, 160), rounding, 0, 2.0f);
    };
    const glm::vec2 plateMin{min.x, min.y}, plateMax{max.x, max.y + ShadowDrop};
    // A picture while it holds still; a pulse would paint a new one every frame.
    ui::IconCache* pictures = pulse == 1.0f ? ui::IconCache::Current() : nullptr;
    // Without a cache, or when it draws nothing, the same lambda paints straight into the list, so
    // both ways look alike.
    if (!pictures || !pictures->DrawPicture(d, "Hud/GoldPlate", plateMin, plateMax, plate)) plate(d, plateMin, plateMax);
    const float iconX = min.x + pad * 0.6f;
    const float iconY = min.y + (height - icon) * 0.5f;
    ui::DrawSpriteIcon(d, "OrderIcons/Gold", {iconX, iconY}, {iconX + icon, iconY + icon}, glm::vec4(1.0f));
    const ImVec2 at{iconX + icon + pad * 0.7f, min.y + (height - extent.y) * 0.5f};
    d.AddText(fonts.bold, size, {at.x, at.y + 2}, IM_COL32(0, 0, 0, 110), begin, end);
    d.AddText(fonts.bold, size, at, IM_COL32(255, 236, 160, 255), begin, end);
}

// Follows the position and side set in DrawSettingsButton: 14 + 46 = 60 px at scale 1.
float Hud::SettingsButtonRight(float uiScale) { return TopMargin + SettingsButtonSize * uiScale; }

void Hud::DrawSettingsButton(RaftGame& game, float uiScale) {
    const float side = SettingsButtonSize * uiScale;
    ImGui::SetNextWindowPos({TopMargin, TopMargin});
    ImGui::SetNextWindowSize({side, side});
    // Without padding the invisible button fills the window exactly and its origin is the window's
    // corner.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (ImGui::Begin("##settingsButton", nullptr, flags)) {
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        if (ImGui::InvisibleButton("settings", {side, side})) {
            if (GameManager* director = game.Director()) {
                director->ButtonSettings();
            } else {
                game.Publishing().ShowSettings();
            }
        }
        // This asks about the last item submitted, so it must come right after the invisible
        // button.
        const bool hovered = ImGui::IsItemHovered();
        ImDrawList& d = *ImGui::GetWindowDrawList();
        constexpr float ShadowDrop = 2.0f;  // px
        // The radius comes from the captured side, not from the rectangle, whose height also holds
        // the shadow.
        const auto button = [hovered, side](ImDrawList& list, glm::vec2 from, glm::vec2) {
            const float r = side * 0.5f;
            const ImVec2 c{from.x + r, from.y + r};
            list.AddCircleFilled({c.x, c.y + ShadowDrop}, r, IM_COL32(10, 20, 30, 90));
            list.AddCircleFilled(c, r, hovered ? IM_COL32(40, 66, 92, 230) : IM_COL32(22, 38, 56, 200));
            // A gear: eight teeth around a ring.
            const ImU32 metal = IM_COL32(240, 232, 214, 255);
            for (int i = 0; i < 8; ++i) {
                const float a = 6.2831853f * static_cast<float>(i) / 8.0f;
                const ImVec2 dir{std::cos(a), std::sin(a)};
                list.AddLine({c.x + dir.x * r * 0.3f, c.y + dir.y * r * 0.3f},
                             {c.x + dir.x * r * 0.62f, c.y + dir.y * r * 0.62f}, metal, r * 0.2f);
            }
            list.AddCircleFilled(c, r * 0.42f, metal);
            // The hub's hole is painted in the button's colour at full opacity, since it has to
            // cover the metal below it.
            list.AddCircleFilled(c, r * 0.18f, hovered ? IM_COL32(40, 66, 92, 255) : IM_COL32(22, 38, 56, 255));
        };
        const glm::vec2 from{origin.x, origin.y}, to{origin.x + side, origin.y + side + ShadowDrop};
        ui::IconCache* pictures = ui::IconCache::Current();
        // The two hover states differ in colour, so each has its own picture key.
        if (!pictures || !pictures->DrawPicture(d, hovered ? "Hud/SettingsHovered" : "Hud/Settings", from, to, button)) {
            button(d, from, to);
        }
    }
    // End is due even when Begin returned false, and the pop balances the padding pushed above.
    ImGui::End();
    ImGui::PopStyleVar();
}

// The foreground list puts the stick above the ImGui windows. Its size is the joystick's own
// radius, without uiScale.
void Hud::DrawJoystick(const FloatingJoystick& joystick) {
    ImDrawList& d = *ImGui::GetForegroundDrawList();
    const glm::vec2 centre = joystick.Centre();
    const glm::vec2 handle = joystick.Handle();
    const float radius = joystick.radius;
    d.AddCircleFilled({centre.x, centre.y}, radius, IM_COL32(0, 0, 0, 50), 48);
    d.AddCircle({centre.x, centre.y}, radius, IM_COL32(255, 255, 255, 120), 48, 3.0f);
    d.AddCircleFilled({handle.x, handle.y}, radius * 0.42f, IM_COL32(255, 255, 255, 170), 32);
}

}  // namespace dw::app
