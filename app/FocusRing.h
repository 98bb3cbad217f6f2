#pragma once

#include <imgui.h>

namespace dw::app {

// Whether the item just laid out holds the keys' (or a pad's) focus, shown.
inline bool HasVisibleFocus() { return ImGui::IsItemFocused() && ImGui::GetIO().NavVisible; }

// A ring around the item just laid out while it has the focus: a drawn button (an invisible
// one under our own picture) shows where Enter or A would press, as ImGui's own buttons do.
// The ring itself, around an item laid out over [min, max].
inline void DrawFocusRing(ImDrawList& list, ImVec2 min, ImVec2 max, float rounding, float inset = -4.0f) {
    list.AddRect({min.x + inset, min.y + inset}, {max.x - inset, max.y - inset}, ImGui::GetColorU32(ImGuiCol_NavHighlight),
                 rounding, 0, 3.0f);
}
inline void FocusRing(float rounding, float inset = -4.0f) {
    if (!HasVisibleFocus()) return;
    DrawFocusRing(*ImGui::GetWindowDrawList(), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), rounding, inset);
}

}  // namespace dw::app
