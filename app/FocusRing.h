#pragma once

#include <imgui.h>

namespace dw::app {

// Whether the item just laid out holds the keys' (or a pad's) focus, shown.
inline bool HasVisibleFocus() { return ImGui::IsItemFocused() && ImGui::GetIO().NavVisible; }

// A ring around the item just laid out while it has the focus: a drawn button (an invisible
// one under our own picture) shows where Enter or A would press, as ImGui's own buttons do.
inline void FocusRing(float rounding, float inset = -4.0f) {
    if (!HasVisibleFocus()) return;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect({min.x + inset, min.y + inset}, {max.x - inset, max.y - inset},
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight), rounding, 0, 3.0f);
}

}  // namespace dw::app
