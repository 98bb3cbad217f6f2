/*
 * Builds small weapon icons from ImGui primitives and lays them out as a centred row with their
 * counts. DrawCrewWeapons takes the array index as the weapon kind and goes over the counts twice:
 * the first pass adds up the width, the second draws from the left edge that width gives. Both
 * passes must skip the same kinds and use the same gaps, or the row slides off the middle of its
 * pill.
 */
#include "app/WeaponIcons.h"

#include <cmath>
#include <string>

namespace dw::app {

namespace {
// Scales a colour's own opacity by the fade: the pill's 220 at alpha 0.5 becomes 110. Keep alpha
// within 0 to 1, as IM_COL32 shifts the value into place without clamping it.
ImU32 Rgba(int r, int g, int b, int a, float alpha) { return IM_COL32(r, g, b, static_cast<int>(std::lround(a * alpha))); }
constexpr float IconSize = 22.0f;   // px at scale 1
constexpr float CountSize = 17.0f;  // px
constexpr float Gap = 6.0f;         // px between an icon and its count, and between kinds
}  // namespace

void DrawWeaponIcon(ImDrawList& d, int weapon, ImVec2 c, float size, float alpha) {
    const float h = size * 0.5f;
    if (weapon <= 0) {
        // Bare hands: a plain figure.
        d.AddCircleFilled({c.x, c.y - h * 0.45f}, h * 0.3f, Rgba(210, 200, 185, 255, alpha));
        d.AddRectFilled({c.x - h * 0.35f, c.y - h * 0.1f}, {c.x + h * 0.35f, c.y + h * 0.8f}, Rgba(210, 200, 185, 255, alpha), h * 0.2f);
        return;
    }
    // The sword, blade up and to the right.
    const ImVec2 tip{c.x + h * 0.85f, c.y - h * 0.85f}, guard{c.x - h * 0.3f, c.y + h * 0.3f};
    d.AddLine(guard, tip, Rgba(225, 232, 240, 255, alpha), size * 0.13f);
    d.AddLine({guard.x - h * 0.3f, guard.y - h * 0.3f}, {guard.x + h * 0.3f, guard.y + h * 0.3f}, Rgba(200, 160, 60, 255, alpha), size * 0.11f);
    d.AddLine(guard, {c.x - h * 0.75f, c.y + h * 0.75f}, Rgba(120, 76, 40, 255, alpha), size * 0.13f);
    // The kinds add up: 3 passes this test and the next, so its helmet goes on top of sword and
    // shield.
    if (weapon >= 2) {
        // The shield in front, on the left.
        const ImVec2 s{c.x - h * 0.3f, c.y + h * 0.05f};
        d.AddCircleFilled(s, h * 0.52f, Rgba(150, 52, 40, 255, alpha));
        d.AddCircle(s, h * 0.52f, Rgba(230, 200, 120, 255, alpha), 0, size * 0.07f);
    }
    if (weapon >= 3) {
        // The helmet above it all.
        const ImVec2 top{c.x - h * 0.2f, c.y - h * 0.45f};
        // Screen y grows downwards, so the arc from pi to two pi is the upper half of the circle.
        d.PathArcTo(top, h * 0.42f, 3.14159265f, 6.2831853f, 14);
        d.PathFillConvex(Rgba(170, 178, 190, 255, alpha));
        d.AddLine({top.x - h * 0.5f, top.y}, {top.x + h * 0.5f, top.y}, Rgba(90, 96, 110, 255, alpha), size * 0.09f);
    }
}

float DrawCrewWeapons(ImDrawList& d, ImFont* font, const std::array<int, 4>& weapons, ImVec2 centre, float scale, float alpha) {
    const float icon = IconSize * scale, text = CountSize * scale, gap = Gap * scale;
    float width = 0.0f;
    for (size_t kind = 0; kind < weapons.size(); ++kind) {
        if (weapons[kind] <= 0) continue;
        const std::string count = std::to_string(weapons[kind]);
        // A width above 0 means another kind came before. At scale 1 with counts 10 px wide, one
        // kind takes 22 + 6 + 10 = 38 px and two take 38 + 9 + 38 = 85 px.
        if (width > 0) width += gap * 1.5f;
        width += icon + gap + font->CalcTextSizeA(text, 1e6f, 0.0f, count.c_str(), count.c_str() + count.size()).x;
    }
    if (width <= 0) return 0.0f;
    const float height = icon + 6.0f * scale;
    const ImVec2 min{centre.x - width * 0.5f - gap, centre.y - height * 0.5f};
    d.AddRectFilled(min, {centre.x + width * 0.5f + gap, centre.y + height * 0.5f}, Rgba(22, 38, 56, 220, alpha), height * 0.5f);
    float x = centre.x - width * 0.5f;
    for (size_t kind = 0; kind < weapons.size(); ++kind) {
        if (weapons[kind] <= 0) continue;
        const std::string count = std::to_string(weapons[kind]);
        DrawWeaponIcon(d, static_cast<int>(kind), {x + icon * 0.5f, centre.y}, icon, alpha);
        x += icon + gap;
        const ImVec2 extent = font->CalcTextSizeA(text, 1e6f, 0.0f, count.c_str(), count.c_str() + count.size());
        d.AddText(font, text, {x, std::round(centre.y - extent.y * 0.5f)}, Rgba(255, 255, 255, 255, alpha), count.c_str(),
                  count.c_str() + count.size());
        x += extent.x + gap * 1.5f;
    }
    return height;
}

}  // namespace dw::app
