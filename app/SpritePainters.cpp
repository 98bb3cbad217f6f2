/*
 * Draws the game's icons and the hurt overlay as ImGui shapes and registers each under a sprite
 * name. A caller's rectangle and tint reach a small adapter, which turns the rectangle into a
 * centre and a side and passes them to a shape function. Shapes measure everything as a fraction
 * of that side, so they scale freely, and paint from back to front, since later calls cover
 * earlier ones. The overlay alone works on the whole rectangle. No state is kept between calls.
 */
#include "app/SpritePainters.h"

#include "platform/ui/draw/SpriteIcons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace dw::app {
namespace {

// Multiplies the shape's own colour by the tint channel by channel, while opacity comes from the
// tint alone. A white tint leaves the colour as it is; a red of 0.80 under a tint of 0.5 becomes
// 0.40.
ImU32 Colour(float r, float g, float b, const glm::vec4& tint) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(r * tint.x, g * tint.y, b * tint.z, tint.w));
}

// Approximates an ellipse with 24 corners, one every 15 degrees. With y growing downwards the
// rising angle runs clockwise on screen, the order ImGui's anti-aliased convex fill expects.
void Ellipse(ImDrawList& d, ImVec2 c, float rx, float ry, ImU32 colour) {
    constexpr int Points = 24;
    std::vector<ImVec2> points;
    points.reserve(Points);
    for (int i = 0; i < Points; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / Points;
        points.emplace_back(c.x + std::cos(a) * rx, c.y + std::sin(a) * ry);
    }
    d.AddConvexPolyFilled(points.data(), Points, colour);
}

// The tail ends at -0.20 of the side and the body begins at 0.06 - 0.34 = -0.28, so the two
// overlap and no gap shows between them. Both use one colour and read as a single outline; the
// pale belly and the eye must follow the body or it would hide them.
void Fish(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const ImU32 body = Colour(0.26f, 0.56f, 0.95f, t);
    d.AddTriangleFilled({c.x - s * 0.20f, c.y}, {c.x - s * 0.48f, c.y - s * 0.24f}, {c.x - s * 0.48f, c.y + s * 0.24f}, body);
    Ellipse(d, {c.x + s * 0.06f, c.y}, s * 0.34f, s * 0.20f, body);
    Ellipse(d, {c.x + s * 0.06f, c.y + s * 0.05f}, s * 0.26f, s * 0.09f, Colour(0.55f, 0.78f, 1.0f, t));
    d.AddCircleFilled({c.x + s * 0.24f, c.y - s * 0.05f}, s * 0.045f, Colour(0.05f, 0.08f, 0.15f, t));
}

// `h` is half the log's thickness, so the log is 0.44 of the side high. The pale cut end is
// centred on the bar's right edge with the same half height, which covers the rounded corners
// there.
void Wood(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const float h = s * 0.22f;
    d.AddRectFilled({c.x - s * 0.40f, c.y - h}, {c.x + s * 0.30f, c.y + h}, Colour(0.55f, 0.34f, 0.17f, t), h * 0.4f);
    d.AddLine({c.x - s * 0.34f, c.y - h * 0.3f}, {c.x + s * 0.2f, c.y - h * 0.3f}, Colour(0.42f, 0.25f, 0.12f, t), s * 0.03f);
    Ellipse(d, {c.x + s * 0.30f, c.y}, h * 0.62f, h, Colour(0.85f, 0.66f, 0.42f, t));
    Ellipse(d, {c.x + s * 0.30f, c.y}, h * 0.30f, h * 0.5f, Colour(0.70f, 0.50f, 0.28f, t));
}

// An ingot seen slightly from above. The front's upper edge and the top's lower edge use the same
// two points, (-0.30, -0.06) and (0.30, -0.06); change them together or the faces come apart.
void Metal(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const ImVec2 front[4] = {{c.x - s * 0.42f, c.y + s * 0.20f}, {c.x + s * 0.42f, c.y + s * 0.20f},
                             {c.x + s * 0.30f, c.y - s * 0.06f}, {c.x - s * 0.30f, c.y - s * 0.06f}};
    const ImVec2 top[4] = {{c.x - s * 0.30f, c.y - s * 0.06f}, {c.x + s * 0.30f, c.y - s * 0.06f},
                           {c.x + s * 0.20f, c.y - s * 0.20f}, {c.x - s * 0.20f, c.y - s * 0.20f}};
    d.AddConvexPolyFilled(front, 4, Colour(0.55f, 0.58f, 0.63f, t));
    d.AddConvexPolyFilled(top, 4, Colour(0.80f, 0.83f, 0.87f, t));
}

// The darker disc shows only as a rim 0.06 of the side wide around the brighter one. A segment
// count of 0 lets ImGui choose one from the radius.
void Gold(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    d.AddCircleFilled(c, s * 0.40f, Colour(0.82f, 0.58f, 0.08f, t));
    d.AddCircleFilled(c, s * 0.34f, Colour(0.99f, 0.80f, 0.18f, t));
    d.AddCircle(c, s * 0.22f, Colour(0.86f, 0.62f, 0.10f, t), 0, s * 0.05f);
}

// The head ends at -0.22 + 0.15 = -0.07 and the shoulders start at -0.02, leaving a narrow gap
// that separates them although both have one colour. Only the upper corners are rounded, so the
// figure is cut off flat below.
void Figure(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const ImU32 colour = Colour(0.95f, 0.55f, 0.30f, t);
    d.AddCircleFilled({c.x, c.y - s * 0.22f}, s * 0.15f, colour);
    d.AddRectFilled({c.x - s * 0.26f, c.y - s * 0.02f}, {c.x + s * 0.26f, c.y + s * 0.42f}, colour, s * 0.2f,
                    ImDrawFlags_RoundCornersTop);
}

// The planks are filled first, then the frame and both diagonals go over them in the slat colour.
// The diagonals reuse the corners `a` and `b`, so they follow the frame if its size changes.
void Crate(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const ImVec2 a{c.x - s * 0.36f, c.y - s * 0.32f}, b{c.x + s * 0.36f, c.y + s * 0.36f};
    d.AddRectFilled(a, b, Colour(0.66f, 0.45f, 0.24f, t), s * 0.04f);
    const ImU32 slat = Colour(0.45f, 0.29f, 0.14f, t);
    d.AddRect(a, b, slat, s * 0.04f, 0, s * 0.06f);
    d.AddLine(a, b, slat, s * 0.06f);
    d.AddLine({a.x, b.y}, {b.x, a.y}, slat, s * 0.06f);
}

// A served row: a white tick on a green disc with a dark rim, readable over sea and sky.
void Done(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    d.AddCircleFilled(c, s * 0.46f, Colour(0.10f, 0.36f, 0.16f, t), 24);
    d.AddCircleFilled(c, s * 0.40f, Colour(0.30f, 0.78f, 0.36f, t), 24);
    // Left end, low corner and right end of the tick, in drawing order; the polyline stays open,
    // so the ends are not joined.
    const ImVec2 tick[3] = {{c.x - s * 0.20f, c.y + s * 0.01f}, {c.x - s * 0.05f, c.y + s * 0.16f}, {c.x + s * 0.22f, c.y - s * 0.14f}};
    d.AddPolyline(tick, 3, Colour(1.0f, 1.0f, 1.0f, t), ImDrawFlags_None, s * 0.11f);
}

// A served client's face: a yellow smile with a dark rim.
void Happy(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    d.AddCircleFilled(c, s * 0.46f, Colour(0.55f, 0.36f, 0.05f, t), 24);
    d.AddCircleFilled(c, s * 0.41f, Colour(1.0f, 0.84f, 0.25f, t), 24);
    const ImU32 ink = Colour(0.30f, 0.18f, 0.04f, t);
    d.AddCircleFilled({c.x - s * 0.14f, c.y - s * 0.10f}, s * 0.05f, ink);
    d.AddCircleFilled({c.x + s * 0.14f, c.y - s * 0.10f}, s * 0.05f, ink);
    // Angles grow clockwise from the right because y points down, so 0.5 to 2.64 radians passes
    // through straight down (about 1.57) and the mouth curves as a smile. PathStroke then empties
    // the path for the next shape.
    d.PathArcTo(c, s * 0.24f, 0.5f, 2.64f, 12);
    d.PathStroke(ink, ImDrawFlags_None, s * 0.06f);
}

// Red creeping in from the screen's edges, clear in the middle: the hurt overlay.
void Vignette(ImDrawList& d, glm::vec2 min, glm::vec2 max, const glm::vec4& t) {
    const ImU32 edge = Colour(0.85f, 0.05f, 0.03f, t);
    // The same red with zero opacity, not a transparent black, so the fade changes only in opacity
    // and does not darken on its way in.
    const ImU32 clear = Colour(0.85f, 0.05f, 0.03f, glm::vec4(t.x, t.y, t.z, 0.0f));
    // Taken from the shorter side so all four bands are equally deep: a 1000 by 500 rectangle
    // gives 140.
    const float depth = std::min(max.x - min.x, max.y - min.y) * 0.28f;
    // Corner colours go upper left, upper right, lower right, lower left. The four bands overlap
    // in the corners, where the red is therefore stronger.
    d.AddRectFilledMultiColor({min.x, min.y}, {max.x, min.y + depth}, edge, edge, clear, clear);
    d.AddRectFilledMultiColor({min.x, max.y - depth}, {max.x, max.y}, clear, clear, edge, edge);
    d.AddRectFilledMultiColor({min.x, min.y}, {min.x + depth, max.y}, edge, clear, clear, edge);
    d.AddRectFilledMultiColor({max.x - depth, min.y}, {max.x, max.y}, clear, edge, edge, clear);
}

// The handles are whole rings drawn first, and the cup hides their inner parts. The bowl's radius
// equals half the cup's width, 0.28, so the straight sides run into the round bottom. Stem and
// base each overlap the part above, which keeps the trophy in one piece.
void Trophy(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const ImU32 gold = Colour(0.98f, 0.76f, 0.20f, t);
    const ImU32 shade = Colour(0.80f, 0.55f, 0.10f, t);
    d.AddCircle({c.x - s * 0.26f, c.y - s * 0.14f}, s * 0.13f, shade, 0, s * 0.06f);
    d.AddCircle({c.x + s * 0.26f, c.y - s * 0.14f}, s * 0.13f, shade, 0, s * 0.06f);
    d.AddRectFilled({c.x - s * 0.28f, c.y - s * 0.36f}, {c.x + s * 0.28f, c.y - s * 0.02f}, gold, s * 0.05f);
    d.AddCircleFilled({c.x, c.y - s * 0.04f}, s * 0.28f, gold, 24);
    d.AddRectFilled({c.x - s * 0.06f, c.y + s * 0.18f}, {c.x + s * 0.06f, c.y + s * 0.32f}, shade);
    d.AddRectFilled({c.x - s * 0.24f, c.y + s * 0.30f}, {c.x + s * 0.24f, c.y + s * 0.42f}, gold, s * 0.03f);
}

void Star(ImDrawList& d, ImVec2 c, float s, const glm::vec4& t) {
    const ImU32 fill = Colour(0.99f, 0.80f, 0.24f, t);
    ImVec2 points[10];
    for (int i = 0; i < 10; ++i) {
        // Starts straight up and turns 36 degrees a point; even points are tips at 0.48 of the
        // side, odd ones the notches at 0.22.
        const float a = -1.5707963f + 6.2831853f * static_cast<float>(i) / 10.0f;
        const float r = (i % 2 == 0 ? 0.48f : 0.22f) * s;
        points[i] = {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
    }
    // A star is not convex: five tips around a filled centre.
    for (int i = 0; i < 10; i += 2) d.AddTriangleFilled(points[i], points[(i + 1) % 10], points[(i + 9) % 10], fill);
    d.AddCircleFilled(c, 0.23f * s, fill, 10);
}

// A medal of the leaderboard's first three: gold, silver, bronze, its rank on it.
void Medal(ImDrawList& d, ImVec2 c, float s, int rank, const glm::vec4& t) {
    static constexpr float Metals[3][3] = {{0.98f, 0.78f, 0.20f}, {0.80f, 0.84f, 0.90f}, {0.84f, 0.52f, 0.28f}};
    // Ranks outside 1 to 3 take the nearest medal, which keeps the index inside the table: 0 gives
    // gold, 7 gives bronze. The digit below is clamped the same way.
    const float* m = Metals[std::clamp(rank, 1, 3) - 1];
    // Both ribbons come before the disc, which covers their lower points.
    d.AddTriangleFilled({c.x - s * 0.30f, c.y - s * 0.48f}, {c.x - s * 0.04f, c.y - s * 0.48f}, {c.x - s * 0.10f, c.y},
                        Colour(0.25f, 0.45f, 0.85f, t));
    d.AddTriangleFilled({c.x + s * 0.30f, c.y - s * 0.48f}, {c.x + s * 0.04f, c.y - s * 0.48f}, {c.x + s * 0.10f, c.y},
                        Colour(0.85f, 0.28f, 0.26f, t));
    d.AddCircleFilled({c.x, c.y + s * 0.10f}, s * 0.36f, Colour(m[0] * 0.8f, m[1] * 0.8f, m[2] * 0.8f, t), 28);
    d.AddCircleFilled({c.x, c.y + s * 0.10f}, s * 0.30f, Colour(m[0], m[1], m[2], t), 28);
    const char digit[2] = {static_cast<char>('0' + std::clamp(rank, 1, 3)), '\0'};
    ImFont* font = ImGui::GetFont();
    const float size = s * 0.40f;
    // Measured at the size it is drawn, so half the extent can be taken off to centre the digit on
    // the disc. The huge width and zero wrap keep it unwrapped.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e6f, 0.0f, digit);
    d.AddText(font, size, {c.x - extent.x * 0.5f, c.y + s * 0.10f - extent.y * 0.5f}, Colour(0.25f, 0.16f, 0.05f, t),
              digit);
}

// A painter for the rectangle from a shape drawn about its centre in its side.
template <void (*Shape)(ImDrawList&, ImVec2, float, const glm::vec4&)>
void Centred(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    Shape(drawList, centre, std::min(max.x - min.x, max.y - min.y), tint);
}

// The rank is fixed at compile time because a painter's arguments have no room for it.
template <int Rank>
void RankMedal(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    Medal(drawList, centre, std::min(max.x - min.x, max.y - min.y), Rank, tint);
}

void Overlay(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, glm::vec4 tint) { Vignette(drawList, min, max, tint); }

}  // namespace

void RegisterSpritePainters() {
    // The icons the world shows many of are painted once into a picture.
    constexpr bool Pictured = true;
    ui::RegisterSprite("Fish", Centred<Fish>, Pictured);
    ui::RegisterSprite("Wood", Centred<Wood>, Pictured);
    ui::RegisterSprite("Metal", Centred<Metal>, Pictured);
    ui::RegisterSprite("Gold", Centred<Gold>, Pictured);
    // Both crew names share one figure.
    ui::RegisterSprite("CrewHR", Centred<Figure>, Pictured);
    ui::RegisterSprite("CrewHRItem", Centred<Figure>, Pictured);
    ui::RegisterSprite("Happy", Centred<Happy>, Pictured);
    ui::RegisterSprite("Done", Centred<Done>, Pictured);
    ui::RegisterSprite("WeaponBox", Centred<Crate>, Pictured);
    ui::RegisterSprite("DamageVignette", Overlay);
    ui::RegisterSprite("Icons/Trophy", Centred<Trophy>);
    ui::RegisterSprite("Icons/Star", Centred<Star>);
    ui::RegisterSprite("Leaderboard/RankIcon/1", RankMedal<1>);
    ui::RegisterSprite("Leaderboard/RankIcon/2", RankMedal<2>);
    ui::RegisterSprite("Leaderboard/RankIcon/3", RankMedal<3>);
}

}  // namespace dw::app
