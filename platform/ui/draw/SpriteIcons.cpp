/*
 * Keeps a table of painting functions by sprite name and draws a sprite through the one found, or
 * as a rounded tile when there is none.
 */
#include "platform/ui/draw/SpriteIcons.h"

#include <imgui.h>

#include <algorithm>
#include <map>
#include <string>

namespace dw::ui {
namespace {

struct Painter {
    SpritePainter paint = nullptr;
    bool pictured = false;
};

std::map<std::string, Painter, std::less<>>& Painters() {
    // Built on first use, so a registration during static initialisation works in whatever order
    // the files start up.
    static std::map<std::string, Painter, std::less<>> painters;
    return painters;
}

// The painter of a sprite path: the whole path, else its last part.
const Painter* Find(std::string_view sprite) {
    // The transparent std::less<> lets a string_view be looked up without building a string.
    const auto& painters = Painters();
    if (auto it = painters.find(sprite); it != painters.end()) return &it->second;
    const size_t slash = sprite.rfind('/');
    if (slash == std::string_view::npos) return nullptr;
    // Nothing between is tried: "A/B/Coin" is looked up whole, then as "Coin", not as "B/Coin".
    const auto it = painters.find(sprite.substr(slash + 1));
    return it == painters.end() ? nullptr : &it->second;
}

}  // namespace

void RegisterSprite(std::string name, SpritePainter painter, bool pictured) {
    // Registering a name again replaces both its painter and its flag.
    Painters()[std::move(name)] = Painter{painter, pictured};
}

bool IsPictured(std::string_view sprite) {
    const Painter* painter = Find(sprite);
    return painter && painter->pictured;
}

bool DrawSprite(ImDrawList& drawList, std::string_view sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint) {
    // A name registered with a null painter gets the tile too.
    if (const Painter* painter = Find(sprite); painter && painter->paint) {
        painter->paint(drawList, min, max, tint);
        return true;
    }
    // The shorter side sets the rounding: a 40 by 20 tile has corners of 3.
    const float side = std::min(max.x - min.x, max.y - min.y);
    drawList.AddRectFilled({min.x, min.y}, {max.x, max.y}, ImGui::ColorConvertFloat4ToU32(ImVec4(tint.x, tint.y, tint.z, tint.w)),
                           side * 0.15f);
    return false;
}

}  // namespace dw::ui
