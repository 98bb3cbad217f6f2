#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string_view>

struct ImDrawList;

namespace dw::ui {

// Sprites drawn as small vector shapes instead of images: "OrderIcons/<Type>" gives a shape in
// the item's own colour (Fish blue, Wood brown, Metal grey, Gold yellow, CrewHR a figure,
// WeaponBox a crate); "Effects/DamageVignette" reddens the rectangle's edges; "Icons/Trophy",
// "Icons/Star" and the leaderboard's medals "Leaderboard/RankIcon/1" to "3". Returns false,
// drawing a tinted tile, for a sprite it does not know.
bool DrawSprite(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint);
// DrawSprite for the many small icons over the world: one quad from a picture the UI renderer
// painted once, where it can; otherwise the shapes themselves.
void DrawSpriteIcon(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint);

}  // namespace dw::ui
