/*
 * Compares the gold counter with its value at the last call and turns a rise into a number over
 * the player, then drops expired numbers and draws the rest on ImGui's background list. Only the
 * newest number takes further coins. Age runs from the last coin, so a merge also restarts the
 * rise and fade.
 */
#include "app/GoldPopups.h"

#include "app/Window.h"
#include "game/player/OwnerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/FollowCamera.h"

#include <spdlog/fmt/fmt.h>
#include <imgui.h>

#include <algorithm>
#include <string>

namespace dw::app {
namespace {
constexpr float HeadHeight = 2.3f;  // m above the player's feet
constexpr float TextSize = 30.0f;   // px
}  // namespace

void GoldPopups::Draw(const Scene& scene, int gold, const glm::mat4& viewProjection, double seconds, const WindowFonts& fonts,
                      const FindRoom& findRoom) {
    const OwnerController* player = scene.FindComponent<OwnerController>();
    // Only gold gained counts (paying at a point counts down), and not the first look at it.
    if (_hasGold && gold > _lastGold && player) {
        const glm::vec3 at = player->gameObject().Position() + glm::vec3(0.0f, HeadHeight, 0.0f);
        // Measured from the last coin, not the first: 5 gold at 10.0, 10.3 and 10.6 s makes one
        // +15.
        if (!_popups.empty() && seconds - _popups.back().lastCoin < MergeSeconds) {
            _popups.back().amount += gold - _lastGold;
            _popups.back().lastCoin = seconds;
            _popups.back().at = at;
        } else {
            _popups.push_back({gold - _lastGold, seconds, at});
        }
    }
    _hasGold = true;
    // Stored after losses too, and without a player: from 100 paid down to 60, a rise to 65 shows
    // +5.
    _lastGold = gold;
    // A clock that went back drops the number as well; its negative age would keep it up too long.
    std::erase_if(_popups, [&](const Popup& p) { return seconds - p.lastCoin > LifeSeconds || seconds < p.lastCoin; });

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    for (const Popup& popup : _popups) {
        const auto screen = gl::FollowCamera::Project(viewProjection, popup.at, {display.x, display.y});
        if (!screen) continue;
        const float t = static_cast<float>((seconds - popup.lastCoin) / LifeSeconds);
        // Opaque for the first third of its life, then fading evenly: 0.75 at t = 0.5, 0 at t = 1.
        const float alpha = std::clamp(1.5f - 1.5f * t, 0.0f, 1.0f);
        const std::string text = fmt::format("+{}", popup.amount);
        const ImVec2 extent = fonts.bold->CalcTextSizeA(TextSize, 1e6f, 0.0f, text.c_str());
        ImVec2 pos{screen->x - extent.x * 0.5f, screen->y - extent.y - RisePixels * t};
        if (findRoom) {
            // The extra 2 px make room for the shadow's offset.
            const glm::vec2 shift = findRoom({pos.x, pos.y}, {pos.x + extent.x + 2.0f, pos.y + extent.y + 2.0f});
            pos = {pos.x + shift.x, pos.y + shift.y};
        }
        const int a = static_cast<int>(alpha * 255.0f);
        d.AddText(fonts.bold, TextSize, {pos.x + 2, pos.y + 2}, IM_COL32(60, 36, 0, a * 3 / 4), text.c_str());
        d.AddText(fonts.bold, TextSize, pos, IM_COL32(255, 222, 90, a), text.c_str());
    }
}

}  // namespace dw::app
