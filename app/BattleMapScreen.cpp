#include "app/BattleMapScreen.h"

#include "app/FocusRing.h"
#include "app/Hud.h"
#include "app/WeaponIcons.h"
#include "app/Window.h"
#include "platform/ui/draw/IconCache.h"
#include "platform/ui/draw/SpriteIcons.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace dw::app {
namespace {

constexpr float ChartWidth = 960.0f;   // px at 720 px of screen height
constexpr float ChartHeight = 520.0f;
constexpr float MarkerRadius = 54.0f;
constexpr float TitleSize = 34.0f;
constexpr float CountSize = 30.0f;
constexpr float LabelSize = 22.0f;
constexpr float LeastMargin = 10.0f;   // px the chart leaves to the window's edges when it grows

// Where the five rafts lie on the chart, 0..1 of its inner area: a route that winds out to sea.
const std::array<ImVec2, 5> MarkerPlaces{{{0.34f, 0.70f}, {0.47f, 0.32f}, {0.62f, 0.68f}, {0.76f, 0.30f}, {0.89f, 0.64f}}};
const ImVec2 OwnPlace{0.11f, 0.52f};

ImU32 Colour(glm::vec4 c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * alpha, 0.0f, 1.0f)));
}
ImU32 Rgba(int r, int g, int b, int a, float alpha) {
    return IM_COL32(r, g, b, static_cast<int>(std::clamp(static_cast<float>(a) * alpha, 0.0f, 255.0f)));
}
ImVec2 Lerp(ImVec2 a, ImVec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Text centred on a point, with the HUD's soft drop shadow. The text is drawn as it is.
void CentredText(ImDrawList& d, ImFont* font, float size, ImVec2 centre, ImU32 colour, const std::string& text, float alpha) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, begin, end);
    const ImVec2 at{std::round(centre.x - extent.x * 0.5f), std::round(centre.y - extent.y * 0.5f)};
    d.AddText(font, size, {at.x, at.y + std::max(1.0f, size * 0.06f)}, Rgba(0, 0, 0, 110, alpha), begin, end);
    d.AddText(font, size, at, colour, begin, end);
}

// A small raft seen from above: planks, a mast and a sail in the given colour.
void RaftIcon(ImDrawList& d, ImVec2 c, float s, ImU32 sail, float alpha) {
    const ImVec2 min{c.x - s * 0.5f, c.y - s * 0.16f}, max{c.x + s * 0.5f, c.y + s * 0.24f};
    d.AddRectFilled({min.x, min.y + 3}, {max.x, max.y + 3}, Rgba(10, 30, 50, 70, alpha), s * 0.06f);
    d.AddRectFilled(min, max, Rgba(170, 118, 64, 255, alpha), s * 0.06f);
    for (int i = 1; i < 5; ++i) {
        const float x = min.x + (max.x - min.x) * static_cast<float>(i) / 5.0f;
        d.AddLine({x, min.y}, {x, max.y}, Rgba(118, 78, 40, 255, alpha), std::max(1.0f, s * 0.03f));
    }
    d.AddLine({c.x, min.y}, {c.x, c.y - s * 0.62f}, Rgba(96, 62, 32, 255, alpha), std::max(2.0f, s * 0.05f));
    d.AddTriangleFilled({c.x + s * 0.03f, c.y - s * 0.60f}, {c.x + s * 0.03f, c.y - s * 0.22f}, {c.x + s * 0.36f, c.y - s * 0.26f}, sail);
}

// The advert badge: a play sign in a rounded tag.
void AdvertBadge(ImDrawList& d, ImVec2 c, float s, float alpha) {
    d.AddRectFilled({c.x - s, c.y - s * 0.62f}, {c.x + s, c.y + s * 0.62f}, Rgba(250, 190, 40, 255, alpha), s * 0.3f);
    d.AddRect({c.x - s, c.y - s * 0.62f}, {c.x + s, c.y + s * 0.62f}, Rgba(120, 70, 10, 255, alpha), s * 0.3f, 0, 2.0f);
    d.AddTriangleFilled({c.x - s * 0.28f, c.y - s * 0.36f}, {c.x - s * 0.28f, c.y + s * 0.36f}, {c.x + s * 0.38f, c.y},
                        Rgba(60, 34, 8, 255, alpha));
}

// The beaten mark: a red cross over a soft shadow.
void Cross(ImDrawList& d, ImVec2 c, float s, float alpha) {
    const float thick = s * 0.22f;
    const auto stroke = [&](float drop, ImU32 colour) {
        d.AddLine({c.x - s, c.y - s + drop}, {c.x + s, c.y + s + drop}, colour, thick);
        d.AddLine({c.x + s, c.y - s + drop}, {c.x - s, c.y + s + drop}, colour, thick);
    };
    stroke(3.0f, Rgba(60, 10, 8, 150, alpha));
    stroke(0.0f, Rgba(225, 48, 36, 255, alpha));
}

// Draws `layer` only around the hole: in four bands of whole pixels that meet without overlap, so
// each pixel outside is drawn once, as by one call. What lies under an opaque surface is never
// seen, and software GL pays for every pixel it blends.
template <typename Layer>
void AroundHole(ImDrawList& d, ImVec2 holeMin, ImVec2 holeMax, ImVec2 display, const Layer& layer) {
    const ImVec2 in{std::ceil(holeMin.x), std::ceil(holeMin.y)}, out{std::floor(holeMax.x), std::floor(holeMax.y)};
    if (in.x >= out.x || in.y >= out.y) {
        layer();
        return;
    }
    const ImVec4 bands[] = {{0, 0, display.x, in.y}, {0, out.y, display.x, display.y}, {0, in.y, in.x, out.y},
                            {out.x, in.y, display.x, out.y}};
    for (const ImVec4& band : bands) {
        if (band.z <= band.x || band.w <= band.y) continue;
        d.PushClipRect({band.x, band.y}, {band.z, band.w}, true);
        layer();
        d.PopClipRect();
    }
}

// A dotted route between two chart points.
void Route(ImDrawList& d, ImVec2 a, ImVec2 b, float scale, float alpha) {
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int dots = std::max(2, static_cast<int>(length / (16.0f * scale)));
    for (int i = 1; i < dots; ++i) {
        d.AddCircleFilled(Lerp(a, b, static_cast<float>(i) / static_cast<float>(dots)), 2.6f * scale, Rgba(240, 230, 200, 150, alpha));
    }
}

}  // namespace

void BattleMapScreen::Draw(const BattleMapView& view, const WindowFonts& fonts, const std::function<void(int)>& onPick,
                           const std::function<void()>& onClose) {
    _covered.reset();
    _chart.reset();
    if (!view.open || view.alpha <= 0.002f) return;
    const float a = std::clamp(view.alpha, 0.0f, 1.0f);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float fitted = std::clamp(std::min(display.y / 720.0f, display.x / (ChartWidth + 80.0f)), 0.5f, 3.0f);
    // The UI size setting grows the chart as far as the window holds it: the bold font is made at
    // 40 px a logical pixel and drawn scaled.
    const float ui = ImGui::GetIO().FontGlobalScale * fonts.bold->FontSize / 40.0f;
    // Its sides keep clear of the settings button, which stays on top of the map, and its top
    // of the HUD's strip: the gold counter is drawn under the map, and the chart's prices are gold.
    const float side = Hud::SettingsButtonRight(ui) + LeastMargin;
    const float strip = Hud::Reserved({display.x, display.y}, ui).front().second.y;
    const float tallest = (display.y - strip - LeastMargin) / ChartHeight;
    const float largest = std::min(tallest, (display.x - 2 * side) / ChartWidth);
    const float scale = std::min({fitted * ui, std::max(fitted, largest), tallest});

    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(display);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    // The keys' and a pad's focus is on the map while it is open (a screen drawn later takes it).
    ImGui::SetNextWindowFocus();
    if (!ImGui::Begin("##battleMap", nullptr, flags)) {
        ImGui::End();
        ImGui::PopStyleVar(2);
        return;
    }
    ImDrawList& d = *ImGui::GetWindowDrawList();

    // The chart: deep water with light ripples, in the HUD's navy and gold frame, over the dimmed sea.
    const ImVec2 size{ChartWidth * scale, ChartHeight * scale};
    const ImVec2 min{std::round((display.x - size.x) * 0.5f), std::max(std::round((display.y - size.y) * 0.5f), std::ceil(strip))};
    const ImVec2 max{min.x + size.x, min.y + size.y};
    _chart = glm::vec4(min.x, min.y, max.x, max.y);
    const float rounding = 22.0f * scale;
    const float pad = 18.0f * scale;
    const ImVec2 seaMin{min.x + pad, min.y + pad + 52.0f * scale}, seaMax{max.x - pad, max.y - pad};
    const auto underTheChart = [&] {
        d.AddRectFilled({0, 0}, display, Rgba(4, 14, 26, 140, a));
        d.AddRectFilled({min.x, min.y + 6 * scale}, {max.x, max.y + 6 * scale}, Rgba(0, 0, 0, 90, a), rounding);
        d.AddRectFilled(min, max, Rgba(22, 38, 56, 255, a), rounding);  // opaque: the HUD under it never shows through
    };
    // Fully shown, the chart's water hides what lies under it; while it fades in, all of it shows.
    if (a >= 1.0f) {
        AroundHole(d, seaMin, seaMax, display, underTheChart);
        const ImVec2 density = ImGui::GetIO().DisplayFramebufferScale;
        _covered = glm::vec4(seaMin.x * density.x, seaMin.y * density.y, seaMax.x * density.x, seaMax.y * density.y);
    } else {
        underTheChart();
    }
    const auto water = [&](ImDrawList& list, glm::vec2 from, glm::vec2 to) {
        const ImVec2 waterMin{from.x, from.y}, waterMax{to.x, to.y};
        list.AddRectFilledMultiColor(waterMin, waterMax, Rgba(40, 132, 190, 255, a), Rgba(30, 110, 176, 255, a),
                                     Rgba(20, 84, 150, 255, a), Rgba(28, 100, 164, 255, a));
        for (int row = 0; row < 7; ++row) {
            const float y = waterMin.y + (waterMax.y - waterMin.y) * (static_cast<float>(row) + 0.5f) / 7.0f;
            for (int col = 0; col < 9; ++col) {
                const float x = waterMin.x + (waterMax.x - waterMin.x) * (static_cast<float>(col) + (row % 2 ? 0.2f : 0.7f)) / 9.0f;
                list.AddBezierQuadratic({x - 12 * scale, y}, {x, y - 5 * scale}, {x + 12 * scale, y}, Rgba(150, 210, 240, 70, a),
                                        1.5f * scale);
            }
        }
    };
    // Fully shown, the water is one opaque picture, painted once for its size: its gradient and
    // ripples are a few hundred thin triangles a frame otherwise, and a blended fill of nearly
    // half the window over the stretched scene under it.
    ui::IconCache* pictures = ui::IconCache::Current();
    const std::string waterName = "BattleMap/Water/" + std::to_string(std::lround(scale * 256.0f));
    const glm::vec2 waterMin{seaMin.x, seaMin.y}, waterMax{seaMax.x, seaMax.y};
    if (a < 1.0f || !pictures || !pictures->DrawOpaquePicture(d, waterName, waterMin, waterMax, water)) {
        water(d, waterMin, waterMax);
    }
    d.AddRect(seaMin, seaMax, Rgba(10, 40, 70, 200, a), 8.0f * scale, 0, 2.0f * scale);
    d.AddRect(min, max, Rgba(255, 214, 90, 170, a), rounding, 0, 2.5f * scale);

    const std::string title = "Chapter " + std::to_string(view.chapterNumber);
    CentredText(d, fonts.bold, TitleSize * scale, {(min.x + max.x) * 0.5f, min.y + pad + 24.0f * scale},
                Rgba(255, 236, 160, 255, a), title, a);

    if (view.interactable) {
        CentredText(d, fonts.regular, LabelSize * 0.9f * scale, {(min.x + max.x) * 0.5f, seaMax.y - 20.0f * scale},
                    Rgba(225, 240, 250, 220, a), "Pick a raft to fight", a);
    }

    auto place = [&](ImVec2 p) { return ImVec2{seaMin.x + (seaMax.x - seaMin.x) * p.x, seaMin.y + (seaMax.y - seaMin.y) * p.y}; };

    // The route from home through every raft, then home with the crew count.
    ImVec2 last = place(OwnPlace);
    for (size_t i = 0; i < view.markers.size() && i < MarkerPlaces.size(); ++i) {
        const ImVec2 next = place(MarkerPlaces[i]);
        Route(d, last, next, scale, a);
        last = next;
    }
    const ImVec2 home = place(OwnPlace);
    d.AddCircleFilled(home, MarkerRadius * 0.95f * scale, Rgba(22, 38, 56, 200, a));
    d.AddCircle(home, MarkerRadius * 0.95f * scale, Rgba(120, 220, 140, 230, a), 0, 3.0f * scale);
    RaftIcon(d, {home.x, home.y + 4 * scale}, 62.0f * scale, Rgba(250, 246, 236, 255, a), a);
    ui::DrawSpriteIcon(d, "OrderIcons/CrewHR", {home.x - 30 * scale, home.y + 22 * scale}, {home.x - 6 * scale, home.y + 46 * scale},
                   glm::vec4(1, 1, 1, a));
    CentredText(d, fonts.bold, CountSize * 0.8f * scale, {home.x + 14 * scale, home.y + 34 * scale}, Rgba(255, 255, 255, 255, a),
                view.crewText, a);
    CentredText(d, fonts.bold, LabelSize * 0.8f * scale, {home.x, home.y + MarkerRadius * scale + 18 * scale},
                Rgba(200, 240, 210, 255, a), "Your raft", a);

    for (size_t i = 0; i < view.markers.size() && i < MarkerPlaces.size(); ++i) {
        const BattleMapMarkerView& marker = view.markers[i];
        const ImVec2 c = place(MarkerPlaces[i]);
        const float r = MarkerRadius * scale;
        ImGui::SetCursorScreenPos({c.x - r, c.y - r});
        ImGui::PushID(static_cast<int>(i));
        const bool pressed = ImGui::InvisibleButton("raft", {r * 2, r * 2});
        const bool hovered = (ImGui::IsItemHovered() || HasVisibleFocus()) && !marker.defeated && view.interactable;
        FocusRing(r, -6.0f * scale);
        ImGui::PopID();
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

        const float grow = hovered ? 1.06f : 1.0f;
        const float rr = r * grow;
        d.AddCircleFilled({c.x, c.y + 4 * scale}, rr, Rgba(0, 0, 0, 80, a));
        d.AddCircleFilled(c, rr, marker.defeated ? Rgba(60, 70, 80, 230, a) : hovered ? Rgba(40, 66, 92, 240, a) : Rgba(22, 38, 56, 230, a));
        // The chosen raft's circle fills before the battle starts.
        if (marker.fill > 0.0f) {
            const float fill = std::clamp(marker.fill, 0.0f, 1.0f);
            const float start = -1.5707963f;
            d.PathArcTo(c, rr - 4 * scale, start, start + 6.2831853f * fill, 48);
            d.PathStroke(Rgba(255, 214, 90, 255, a * marker.fillAlpha), 0, 7.0f * scale);
        }
        const ImU32 ring = marker.defeated ? Rgba(120, 130, 140, 200, a)
                         : marker.rewarded ? Rgba(250, 190, 40, 255, a)
                                           : Rgba(255, 214, 90, hovered ? 255 : 170, a);
        d.AddCircle(c, rr, ring, 0, 2.5f * scale);

        const float iconAlpha = marker.defeated ? 0.45f * a : a;
        RaftIcon(d, {c.x, c.y - 6 * scale}, 54.0f * scale * grow,
                 marker.defeated ? Rgba(150, 150, 150, 255, iconAlpha) : Rgba(40, 40, 46, 255, iconAlpha), iconAlpha);

        if (marker.defeated) {
            Cross(d, c, r * 0.5f, a);
        } else {
            // Enemy count, coloured against the player's side, under the raft.
            const ImVec2 countAt{c.x + 10 * scale, c.y + 26 * scale};
            ui::DrawSpriteIcon(d, "OrderIcons/CrewHR", {countAt.x - 36 * scale, countAt.y - 12 * scale},
                           {countAt.x - 12 * scale, countAt.y + 12 * scale}, glm::vec4(0.85f, 0.3f, 0.25f, a));
            CentredText(d, fonts.bold, CountSize * scale, countAt, Colour(marker.enemyColor, a), marker.enemyText, a);
            if (marker.rewarded) AdvertBadge(d, {c.x + rr * 0.72f, c.y - rr * 0.72f}, 18.0f * scale, a);
            // What the crew carries, above the raft: a count alone hides armoured swordsmen.
            DrawCrewWeapons(d, fonts.bold, marker.weapons, {c.x, c.y - rr - 16 * scale}, scale, a);
        }

        // The treasure: a coin and its count below the marker; a beaten raft has none to show.
        const ImVec2 goldAt{c.x, c.y + rr + 20 * scale};
        if (!marker.goldText.empty()) {
            const std::string& gold = marker.goldText;
            const ImVec2 extent = fonts.bold->CalcTextSizeA(LabelSize * scale, 1e6f, 0.0f, gold.c_str(), gold.c_str() + gold.size());
            const float pillW = extent.x + 44 * scale, pillH = 30 * scale;
            const ImVec2 pillMin{goldAt.x - pillW * 0.5f, goldAt.y - pillH * 0.5f};
            d.AddRectFilled(pillMin, {pillMin.x + pillW, pillMin.y + pillH}, Rgba(22, 38, 56, marker.defeated ? 140 : 220, a), pillH * 0.5f);
            ui::DrawSpriteIcon(d, "OrderIcons/Gold", {pillMin.x + 4 * scale, pillMin.y + 3 * scale},
                           {pillMin.x + 4 * scale + pillH - 6 * scale, pillMin.y + pillH - 3 * scale},
                           glm::vec4(1, 1, 1, marker.defeated ? 0.5f * a : a));
            CentredText(d, fonts.bold, LabelSize * scale, {pillMin.x + 30 * scale + extent.x * 0.5f, goldAt.y},
                        marker.defeated ? Rgba(180, 180, 170, 255, a) : Rgba(255, 236, 160, 255, a), gold, a);
        }

        if (pressed && view.interactable && !marker.defeated && onPick) onPick(marker.index);
    }

    // Close: the HUD's round button, at the chart's top right.
    const float closeR = 22.0f * scale;
    const ImVec2 closeC{max.x - pad - closeR, min.y + pad + closeR};
    ImGui::SetCursorScreenPos({closeC.x - closeR, closeC.y - closeR});
    const bool closePressed = ImGui::InvisibleButton("close", {closeR * 2, closeR * 2});
    const bool closeHovered = ImGui::IsItemHovered() || HasVisibleFocus();
    FocusRing(closeR, -5.0f * scale);
    d.AddCircleFilled({closeC.x, closeC.y + 2}, closeR, Rgba(0, 0, 0, 90, a));
    d.AddCircleFilled(closeC, closeR, closeHovered ? Rgba(200, 70, 50, 255, a) : Rgba(170, 52, 40, 240, a));
    const float k = closeR * 0.42f;
    d.AddLine({closeC.x - k, closeC.y - k}, {closeC.x + k, closeC.y + k}, Rgba(255, 245, 230, 255, a), 3.5f * scale);
    d.AddLine({closeC.x + k, closeC.y - k}, {closeC.x - k, closeC.y + k}, Rgba(255, 245, 230, 255, a), 3.5f * scale);
    if (closePressed && view.interactable && onClose) onClose();

    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace dw::app
