#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

struct ImDrawList;

namespace dw::ui {

// Paints one sprite into a rectangle of the screen, tinted.
using SpritePainter = void (*)(ImDrawList& drawList, glm::vec2 min, glm::vec2 max, glm::vec4 tint);
// The game names its pictures: a sprite path is looked up whole ("Icons/Star"), then by its last
// part ("Icons/Coin" finds "Coin"). A pictured one is shown many times over the world, so
// the UI renderer paints it once into a picture and draws it as one quad.
void RegisterSprite(std::string name, SpritePainter painter, bool pictured = false);
bool IsPictured(std::string_view sprite);

// Draws a sprite by its registered painter; one it does not know is a tinted tile (false).
bool DrawSprite(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint);
// DrawSprite for the many small icons over the world: one quad from a picture the UI renderer
// painted once, where it can; otherwise the shapes themselves.
void DrawSpriteIcon(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint);

}  // namespace dw::ui
