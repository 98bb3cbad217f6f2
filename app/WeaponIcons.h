#pragma once

#include <imgui.h>

#include <array>

namespace dw::app {

// What a crew carries, drawn small: bare hands, a sword, sword and shield, and a helmet on top,
// one icon per weapon kind with its count beside it.
void DrawWeaponIcon(ImDrawList& d, int weapon, ImVec2 centre, float size, float alpha);
// The row of icons and counts centred at `centre`, on a dark pill; kinds nobody carries are left
// out. Returns the row's height, 0 when it is empty.
float DrawCrewWeapons(ImDrawList& d, ImFont* font, const std::array<int, 4>& weapons, ImVec2 centre, float scale, float alpha);

}  // namespace dw::app
