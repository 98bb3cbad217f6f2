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
#include <memory>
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
// The clamp keeps the alpha within one byte, since IM_COL32 packs it by shifting without a range
// check. An alpha of 110 at half fade becomes 55.
ImU32 Rgba(int r, int g, int b, int a, float alpha) {
    return IM_COL32(r, g, b, static_cast<int>(std::clamp(static_cast<float>(a) * alpha, 0.0f, 255.0f)));
}
ImVec2 Lerp(ImVec2 a, ImVec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Text centred on a point, with the HUD's soft drop shadow. The text is drawn as it is.
void CentredText(ImDrawList& d, ImFont* font, float size, ImVec2 centre, ImU32 colour, const std::string& text, float alpha) {
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // The huge maximum width and the wrap width of 0 measure the text without wrapping it.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, begin, end);
    // Whole-pixel positions keep the glyphs sharp.
    const ImVec2 at{std::round(centre.x - extent.x * 0.5f), std::round(centre.y - extent.y * 0.5f)};
    d.AddText(font, size, {at.x, at.y + std::max(1.0f, size * 0.06f)}, Rgba(0, 0, 0, 110, alpha), begin, end);
    d.AddText(font, size, at, colour, begin, end);
}

// A small raft seen from above: planks, a mast and a sail in the given colour.
void RaftIcon(ImDrawList& d, ImVec2 c, float s, ImU32 sail, float alpha) {
    // The deck reaches further below c than above it, which leaves room for the mast. At s = 54 it
    // is 54 px wide and 21.6 px high, and the mast top is about 33 px above c.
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
    // The shadow pass goes first, 3 px lower, so that the red strokes cover it.
    stroke(3.0f, Rgba(60, 10, 8, 150, alpha));
    stroke(0.0f, Rgba(225, 48, 36, 255, alpha));
}

// Draws `layer` only around the hole: in four bands of whole pixels that meet without overlap, so
// each pixel outside is drawn once, as by one call. What lies under an opaque surface is never
// seen, and software GL pays for every pixel it blends.
template <typename Layer>
void AroundHole(ImDrawList& d, ImVec2 holeMin, ImVec2 holeMax, ImVec2 display, const Layer& layer) {
    // Rounding inwards leaves partly covered edge pixels to the bands: a hole from 10.4 to 99.6
    // becomes 11 to 99.
    const ImVec2 in{std::ceil(holeMin.x), std::ceil(holeMin.y)}, out{std::floor(holeMax.x), std::floor(holeMax.y)};
    // A hole without one whole pixel leaves nothing to save, so the layer is drawn once in full.
    if (in.x >= out.x || in.y >= out.y) {
        layer();
        return;
    }
    // Top and bottom bands take the full width, and the side bands only the height between them.
    // On 1280 x 720 with a hole from (200, 150) to (1000, 600), the left band is (0, 150) to (200,
    // 600) and the top one (0, 0) to (1280, 150).
    const ImVec4 bands[] = {{0, 0, display.x, in.y}, {0, out.y, display.x, display.y}, {0, in.y, in.x, out.y},
                            {out.x, in.y, display.x, out.y}};
    for (const ImVec4& band : bands) {
        // A hole that touches or passes a screen edge leaves an empty band on that side.
        if (band.z <= band.x || band.w <= band.y) continue;
        d.PushClipRect({band.x, band.y}, {band.z, band.w}, true);
        layer();
        d.PopClipRect();
    }
}

// A dotted route between two chart points.
void Route(ImDrawList& d, ImVec2 a, ImVec2 b, float scale, float alpha) {
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    // One step per 16 scaled pixels, so the count hardly changes with the window size. A route of
    // 160 px at scale 1 gives 10 steps and 9 dots, as both end points are left out; the minimum of
    // 2 keeps one dot on the shortest route.
    const int dots = std::max(2, static_cast<int>(length / (16.0f * scale)));
    for (int i = 1; i < dots; ++i) {
        d.AddCircleFilled(Lerp(a, b, static_cast<float>(i) / static_cast<float>(dots)), 2.6f * scale, Rgba(240, 230, 200, 150, alpha));
    }
}

}  // namespace

BattleMapScreen::BattleMapScreen() = default;
BattleMapScreen::~BattleMapScreen() = default;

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
    auto place = [&](ImVec2 p) { return ImVec2{seaMin.x + (seaMax.x - seaMin.x) * p.x, seaMin.y + (seaMax.y - seaMin.y) * p.y}; };
    const float r = MarkerRadius * scale;
    const float closeR = 22.0f * scale;
    const ImVec2 closeC{max.x - pad - closeR, min.y + pad + closeR};

    // What can be pressed, laid out first: how the chart is drawn follows from it.
    struct Press {
        bool pressed = false;
        bool hovered = false;
        bool focused = false;  // shows the keys' focus ring
        ImVec2 min{}, max{};
    };
    const auto lay = [](Press& press) {
        press.focused = HasVisibleFocus();
        press.min = ImGui::GetItemRectMin();
        press.max = ImGui::GetItemRectMax();
    };
    const size_t markers = std::min(view.markers.size(), MarkerPlaces.size());
    std::array<Press, MarkerPlaces.size()> rafts{};
    for (size_t i = 0; i < markers; ++i) {
        const ImVec2 c = place(MarkerPlaces[i]);
        ImGui::SetCursorScreenPos({c.x - r, c.y - r});
        ImGui::PushID(static_cast<int>(i));
        Press& press = rafts[i];
        press.pressed = ImGui::InvisibleButton("raft", {r * 2, r * 2});
        press.hovered = (ImGui::IsItemHovered() || HasVisibleFocus()) && !view.markers[i].defeated && view.interactable;
        lay(press);
        ImGui::PopID();
        if (press.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    ImGui::SetCursorScreenPos({closeC.x - closeR, closeC.y - closeR});
    Press close;
    close.pressed = ImGui::InvisibleButton("close", {closeR * 2, closeR * 2});
    close.hovered = ImGui::IsItemHovered() || HasVisibleFocus();
    lay(close);

    const auto water = [&](ImDrawList& list) {
        list.AddRectFilledMultiColor(seaMin, seaMax, Rgba(40, 132, 190, 255, a), Rgba(30, 110, 176, 255, a),
                                     Rgba(20, 84, 150, 255, a), Rgba(28, 100, 164, 255, a));
        for (int row = 0; row < 7; ++row) {
            const float y = seaMin.y + (seaMax.y - seaMin.y) * (static_cast<float>(row) + 0.5f) / 7.0f;
            for (int col = 0; col < 9; ++col) {
                const float x = seaMin.x + (seaMax.x - seaMin.x) * (static_cast<float>(col) + (row % 2 ? 0.2f : 0.7f)) / 9.0f;
                list.AddBezierQuadratic({x - 12 * scale, y}, {x, y - 5 * scale}, {x + 12 * scale, y}, Rgba(150, 210, 240, 70, a),
                                        1.5f * scale);
            }
        }
    };
    // Everything on the chart's panel, inside its gold frame, in the order it is drawn.
    const auto chart = [&](ImDrawList& list) {
        water(list);
        list.AddRect(seaMin, seaMax, Rgba(10, 40, 70, 200, a), 8.0f * scale, 0, 2.0f * scale);

        const std::string title = "Chapter " + std::to_string(view.chapterNumber);
        CentredText(list, fonts.bold, TitleSize * scale, {(min.x + max.x) * 0.5f, min.y + pad + 24.0f * scale},
                    Rgba(255, 236, 160, 255, a), title, a);
        if (view.interactable) {
            CentredText(list, fonts.regular, LabelSize * 0.9f * scale, {(min.x + max.x) * 0.5f, seaMax.y - 20.0f * scale},
                        Rgba(225, 240, 250, 220, a), "Pick a raft to fight", a);
        }

        // The route from home through every raft, then home with the crew count.
        ImVec2 last = place(OwnPlace);
        for (size_t i = 0; i < markers; ++i) {
            const ImVec2 next = place(MarkerPlaces[i]);
            Route(list, last, next, scale, a);
            last = next;
        }
        const ImVec2 home = place(OwnPlace);
        list.AddCircleFilled(home, MarkerRadius * 0.95f * scale, Rgba(22, 38, 56, 200, a));
        list.AddCircle(home, MarkerRadius * 0.95f * scale, Rgba(120, 220, 140, 230, a), 0, 3.0f * scale);
        RaftIcon(list, {home.x, home.y + 4 * scale}, 62.0f * scale, Rgba(250, 246, 236, 255, a), a);
        ui::DrawSpriteIcon(list, "OrderIcons/CrewHR", {home.x - 30 * scale, home.y + 22 * scale},
                           {home.x - 6 * scale, home.y + 46 * scale}, glm::vec4(1, 1, 1, a));
        CentredText(list, fonts.bold, CountSize * 0.8f * scale, {home.x + 14 * scale, home.y + 34 * scale},
                    Rgba(255, 255, 255, 255, a), view.crewText, a);
        CentredText(list, fonts.bold, LabelSize * 0.8f * scale, {home.x, home.y + MarkerRadius * scale + 18 * scale},
                    Rgba(200, 240, 210, 255, a), "Your raft", a);

        for (size_t i = 0; i < markers; ++i) {
            const BattleMapMarkerView& marker = view.markers[i];
            const ImVec2 c = place(MarkerPlaces[i]);
            const bool hovered = rafts[i].hovered;
            if (rafts[i].focused) DrawFocusRing(list, rafts[i].min, rafts[i].max, r, -6.0f * scale);

            const float grow = hovered ? 1.06f : 1.0f;
            const float rr = r * grow;
            list.AddCircleFilled({c.x, c.y + 4 * scale}, rr, Rgba(0, 0, 0, 80, a));
            list.AddCircleFilled(c, rr, marker.defeated ? Rgba(60, 70, 80, 230, a) : hovered ? Rgba(40, 66, 92, 240, a) : Rgba(22, 38, 56, 230, a));
            // The chosen raft's circle fills before the battle starts.
            if (marker.fill > 0.0f) {
                const float fill = std::clamp(marker.fill, 0.0f, 1.0f);
                const float start = -1.5707963f;
                list.PathArcTo(c, rr - 4 * scale, start, start + 6.2831853f * fill, 48);
                list.PathStroke(Rgba(255, 214, 90, 255, a * marker.fillAlpha), 0, 7.0f * scale);
            }
            const ImU32 ring = marker.defeated ? Rgba(120, 130, 140, 200, a)
                             : marker.rewarded ? Rgba(250, 190, 40, 255, a)
                                               : Rgba(255, 214, 90, hovered ? 255 : 170, a);
            list.AddCircle(c, rr, ring, 0, 2.5f * scale);

            const float iconAlpha = marker.defeated ? 0.45f * a : a;
            RaftIcon(list, {c.x, c.y - 6 * scale}, 54.0f * scale * grow,
                     marker.defeated ? Rgba(150, 150, 150, 255, iconAlpha) : Rgba(40, 40, 46, 255, iconAlpha), iconAlpha);

            if (marker.defeated) {
                Cross(list, c, r * 0.5f, a);
            } else {
                // Enemy count, coloured against the player's side, under the raft.
                const ImVec2 countAt{c.x + 10 * scale, c.y + 26 * scale};
                ui::DrawSpriteIcon(list, "OrderIcons/CrewHR", {countAt.x - 36 * scale, countAt.y - 12 * scale},
                                   {countAt.x - 12 * scale, countAt.y + 12 * scale}, glm::vec4(0.85f, 0.3f, 0.25f, a));
                CentredText(list, fonts.bold, CountSize * scale, countAt, Colour(marker.enemyColor, a), marker.enemyText, a);
                if (marker.rewarded) AdvertBadge(list, {c.x + rr * 0.72f, c.y - rr * 0.72f}, 18.0f * scale, a);
                // What the crew carries, above the raft: a count alone hides armoured swordsmen.
                DrawCrewWeapons(list, fonts.bold, marker.weapons, {c.x, c.y - rr - 16 * scale}, scale, a);
            }

            // The treasure: a coin and its count below the marker; a beaten raft has none to show.
            const ImVec2 goldAt{c.x, c.y + rr + 20 * scale};
            if (!marker.goldText.empty()) {
                const std::string& gold = marker.goldText;
                const ImVec2 extent = fonts.bold->CalcTextSizeA(LabelSize * scale, 1e6f, 0.0f, gold.c_str(), gold.c_str() + gold.size());
                const float pillW = extent.x + 44 * scale, pillH = 30 * scale;
                const ImVec2 pillMin{goldAt.x - pillW * 0.5f, goldAt.y - pillH * 0.5f};
                list.AddRectFilled(pillMin, {pillMin.x + pillW, pillMin.y + pillH}, Rgba(22, 38, 56, marker.defeated ? 140 : 220, a),
                                   pillH * 0.5f);
                ui::DrawSpriteIcon(list, "OrderIcons/Gold", {pillMin.x + 4 * scale, pillMin.y + 3 * scale},
                                   {pillMin.x + 4 * scale + pillH - 6 * scale, pillMin.y + pillH - 3 * scale},
                                   glm::vec4(1, 1, 1, marker.defeated ? 0.5f * a : a));
                CentredText(list, fonts.bold, LabelSize * scale, {pillMin.x + 30 * scale + extent.x * 0.5f, goldAt.y},
                            marker.defeated ? Rgba(180, 180, 170, 255, a) : Rgba(255, 236, 160, 255, a), gold, a);
            }
        }

        // Close: the HUD's round button, at the chart's top right.
        if (close.focused) DrawFocusRing(list, close.min, close.max, closeR, -5.0f * scale);
        list.AddCircleFilled({closeC.x, closeC.y + 2}, closeR, Rgba(0, 0, 0, 90, a));
        list.AddCircleFilled(closeC, closeR, close.hovered ? Rgba(200, 70, 50, 255, a) : Rgba(170, 52, 40, 240, a));
        const float k = closeR * 0.42f;
        list.AddLine({closeC.x - k, closeC.y - k}, {closeC.x + k, closeC.y + k}, Rgba(255, 245, 230, 255, a), 3.5f * scale);
        list.AddLine({closeC.x + k, closeC.y - k}, {closeC.x - k, closeC.y + k}, Rgba(255, 245, 230, 255, a), 3.5f * scale);
    };

    if (a >= 1.0f) {
        // Fully shown, the panel inside its frame and rounded corners is opaque and hides what
        // lies under it. Whatever of the chart stands still there is one picture, painted again
        // only when a raft, a count or a hover changes: drawn shape by shape, its hundreds of
        // small blended triangles keep every tile they touch off software GL's fast path.
        const float inset = std::ceil(8.0f * scale + 2.0f);
        const ImVec2 solidMin{std::ceil(min.x) + inset, std::ceil(min.y) + inset};
        const ImVec2 solidMax{std::floor(max.x) - inset, std::floor(max.y) - inset};
        AroundHole(d, solidMin, solidMax, display, underTheChart);
        const ImVec2 density = ImGui::GetIO().DisplayFramebufferScale;
        _covered = glm::vec4(solidMin.x * density.x, solidMin.y * density.y, solidMax.x * density.x, solidMax.y * density.y);
        const auto panel = [&](ImDrawList& list) {
            list.AddRectFilled(solidMin, solidMax, Rgba(22, 38, 56, 255, a));
            chart(list);
        };
        ui::IconCache* pictures = ui::IconCache::Current();
        bool pictured = false;
        if (pictures) {
            if (!_shapes) _shapes = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
            _shapes->_ResetForNewFrame();
            _shapes->Flags = d.Flags;
            _shapes->PushClipRect({0, 0}, display);
            _shapes->PushTextureID(ImGui::GetIO().Fonts->TexID);
            panel(*_shapes);
            pictured = pictures->DrawOpaqueShapes(d, {solidMin.x, solidMin.y}, {solidMax.x, solidMax.y}, *_shapes);
        }
        if (!pictured) panel(d);
    } else {
        // While it fades in, all of it shows through.
        underTheChart();
        chart(d);
    }
    d.AddRect(min, max, Rgba(255, 214, 90, 170, a), rounding, 0, 2.5f * scale);

    for (size_t i = 0; i < markers; ++i) {
        if (rafts[i].pressed && view.interactable && !view.markers[i].defeated && onPick) onPick(view.markers[i].index);
    }
    if (close.pressed && view.interactable && onClose) onClose();

    ImGui::End();
    ImGui::PopStyleVar(2);
}

}  // namespace dw::app
