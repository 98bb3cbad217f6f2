#include "app/GuideArrow.h"

#include "app/Hud.h"

#include "game/player/CrewController.h"
#include "game/player/OwnerController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "game/stations/FactoryController.h"
#include "game/stations/StoreController.h"
#include "game/stations/UnlockPoint.h"
#include "game/start/GameManager.h"
#include "game/tutorial/GoalGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/FollowCamera.h"

#include <glm/geometric.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace dw::app {
namespace {

constexpr float ArrowLift = 2.2f;       // m above the target the arrow's tip hovers
constexpr float ArrowSize = 26.0f;      // px, half the arrow's width
constexpr float BobHeight = 8.0f;       // px
constexpr float BobSpeed = 4.0f;        // rad/s
constexpr float RingRadius = 1.1f;      // m
constexpr int RingSegments = 28;
const ImU32 Fill = IM_COL32(255, 214, 64, 255);
const ImU32 Outline = IM_COL32(60, 36, 8, 230);

// Distance over the deck only: height is dropped, so a target 1 m away and 2 m higher counts as 1
// m.
float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A fat arrow pointing along `dir` (screen px, unit) with its tip at `tip`.
void Arrow(ImDrawList& d, ImVec2 tip, glm::vec2 dir, float size) {
    // `dir` turned a quarter, so offsets along it give the arrow its width. At size 26 the head is
    // 31.2 px long and 52 px wide, and the tail ends 59.8 px from the tip.
    const glm::vec2 side(-dir.y, dir.x);
    const glm::vec2 t(tip.x, tip.y);
    const glm::vec2 headBase = t - dir * size * 1.2f;
    const glm::vec2 tail = t - dir * size * 2.3f;
    // Walks the outline from the tip down one side and back up the other. The fills below pick
    // corners by index, so a new order has to change them too.
    const ImVec2 points[7] = {
        {t.x, t.y},
        {headBase.x + side.x * size, headBase.y + side.y * size},
        {headBase.x + side.x * size * 0.45f, headBase.y + side.y * size * 0.45f},
        {tail.x + side.x * size * 0.45f, tail.y + side.y * size * 0.45f},
        {tail.x - side.x * size * 0.45f, tail.y - side.y * size * 0.45f},
        {headBase.x - side.x * size * 0.45f, headBase.y - side.y * size * 0.45f},
        {headBase.x - side.x * size, headBase.y - side.y * size},
    };
    // Concave: the head and the shaft filled apart, outlined as one.
    d.AddTriangleFilled(points[0], points[1], points[6], Fill);
    d.AddQuadFilled(points[2], points[3], points[4], points[5], Fill);
    d.AddPolyline(points, 7, Outline, ImDrawFlags_Closed, 3.0f);
}

}  // namespace

namespace {

template <class T>
std::optional<glm::vec3> Nearest(const Scene& scene, glm::vec3 at, const std::function<bool(const T&)>& wanted = {}) {
    std::optional<glm::vec3> found;
    float nearest = std::numeric_limits<float>::max();
    for (const T* c : scene.FindComponents<T>()) {
        if (!c->IsActiveAndEnabled() || (wanted && !wanted(*c))) continue;
        const glm::vec3 position = c->gameObject().Position();
        if (Flat(position, at) < nearest) {
            nearest = Flat(position, at);
            found = position;
        }
    }
    return found;
}

}  // namespace

std::optional<glm::vec3> GuideArrow::NextStep(const Scene& scene, const OwnerController& player) {
    const glm::vec3 at = player.gameObject().Position();
    const int gold = player.gold ? player.gold->Value() : 0;
    // A point the player can pay now comes first.
    if (auto point = Nearest<UnlockPoint>(scene, at, [gold](const UnlockPoint& p) {
            return p.data && (p.data->rewarded || p.needGoldAmount <= gold);
        })) {
        return point;
    }
    // Too poor for any: the way to gold, goods from a factory to a store, once there is a store.
    if (!scene.FindComponents<StoreController>().empty()) {
        const StackController* bag = player.crewController ? player.crewController->bagStack.Get() : nullptr;
        if (bag && !bag->items.empty()) return Nearest<StoreController>(scene, at);
        if (auto fish = Nearest<FactoryController>(scene, at, [](const FactoryController& f) {
                return f.data && f.data->key == "FishFactory";
            })) {
            return fish;
        }
        if (auto factory = Nearest<FactoryController>(scene, at)) return factory;
    }
    return Nearest<UnlockPoint>(scene, at);
}

std::optional<glm::vec3> GuideArrow::Target(const Scene& scene) {
    const GameManager* director = scene.FindComponent<GameManager>();
    if (director && director->isBattleMode && director->isBattleMode->Value()) return std::nullopt;
    const OwnerController* player = scene.FindComponent<OwnerController>();
    if (!player) return std::nullopt;
    const glm::vec3 at = player->gameObject().Position();

    std::optional<glm::vec3> target;
    // The coins where they lie: the middle of the pile, not the stack's origin.
    glm::vec3 coins(0.0f);
    int coinCount = 0;
    if (director && director->groundStack) {
        for (const auto& item : director->groundStack->items) {
            if (!item) continue;
            coins += item->gameObject().Position();
            ++coinCount;
        }
    }
    if (coinCount > 0) {
        target = coins / static_cast<float>(coinCount);
    } else if (const auto goal = CurrentGoal(scene).target) {
        target = goal;  // nothing else on offer and the crew armed: the battle trigger
    } else {
        target = NextStep(scene, *player);
    }
    if (target && Flat(*target, at) < ArrivedRadius) return std::nullopt;
    return target;
}

void GuideArrow::Draw(const Scene& scene, const glm::mat4& viewProjection, double seconds) {
    const std::optional<glm::vec3> target = Target(scene);
    if (!target) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const glm::vec2 size(display.x, display.y);
    ImDrawList& d = *ImGui::GetBackgroundDrawList();

    const auto above = gl::FollowCamera::Project(viewProjection, *target + glm::vec3(0.0f, ArrowLift, 0.0f), size);
    const auto ground = gl::FollowCamera::Project(viewProjection, *target, size);
    const bool onScreen = above && ground && above->x > 0 && above->x < size.x && above->y > 0 && above->y < size.y;
    if (onScreen) {
        // A ring on the deck round the target, then the arrow bobbing above it.
        ImVec2 ring[RingSegments];
        int count = 0;
        for (int i = 0; i < RingSegments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / RingSegments;
            const glm::vec3 p = *target + glm::vec3(std::cos(a) * RingRadius, 0.05f, std::sin(a) * RingRadius);
            if (const auto s = gl::FollowCamera::Project(viewProjection, p, size)) ring[count++] = {s->x, s->y};
        }
        const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(seconds * BobSpeed));
        if (count == RingSegments) {
            d.AddPolyline(ring, count, IM_COL32(255, 214, 64, static_cast<int>(150 + 90 * pulse)), ImDrawFlags_Closed, 4.0f);
        }
        const float bob = BobHeight * static_cast<float>(std::sin(seconds * BobSpeed));
        // Its tail keeps below the HUD's strip, however high the target stands on the screen.
        float hudBottom = 0.0f;
        for (const auto& [min, max] : Hud::Reserved(size, ImGui::GetIO().FontGlobalScale)) hudBottom = std::max(hudBottom, max.y);
        const float tipY = std::max(above->y + bob, hudBottom + ArrowSize * 2.4f);
        Arrow(d, {above->x, tipY}, {0.0f, 1.0f}, ArrowSize);
        return;
    }
    // Off screen: at the edge, pointing from the screen's centre towards the target.
    const glm::vec2 centre = size * 0.5f;
    glm::vec2 towards = ground ? *ground - centre : glm::vec2(0.0f, size.y);  // behind the camera: down
    if (glm::length(towards) < 1.0f) return;
    towards = glm::normalize(towards);
    const glm::vec2 half = centre - glm::vec2(EdgeMargin);
    const float reach = std::min(std::abs(towards.x) > 1e-4f ? half.x / std::abs(towards.x) : 1e9f,
                                 std::abs(towards.y) > 1e-4f ? half.y / std::abs(towards.y) : 1e9f);
    const glm::vec2 tip = centre + towards * reach;
    Arrow(d, {tip.x, tip.y}, towards, ArrowSize);
}

}  // namespace dw::app
