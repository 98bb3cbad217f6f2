// Frame cost of a stack with N items in flight, against the floor: a plain loop that moves N
// points along the same line-plus-arc with no scene around them.

#include "game/player/GridController.h"
#include "game/player/StackController.h"
#include "game/player/StackItem.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/resources/TemplateRegistry.h"

#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include <algorithm>
#include <vector>

namespace {

using namespace dw;

constexpr float FrameTime = 1.0f / 60;  // s

// A stack on a 3×3 grid with N items added from points scattered around it.
struct StackScene {
    explicit StackScene(int count, float moveDuration) {
        registry.Register("Gold", [](GameObject& root) { root.AddComponent<StackItem>().data->type = "Gold"; });
        scene.Build([&] {
            GameObject& object = scene.CreateObject("Stack");
            object.SetLocalPosition({2.0f, 0.0f, -1.0f});
            GameObject& anchor = scene.CreateObject("StackPoint", &object);
            anchor.SetLocalPosition({0.0f, 0.5f, 0.0f});
            auto& grid = object.AddComponent<GridController>();
            grid.groundSize->SetValue({3.0f, 3.0f});
            grid.space->SetValue({0.4f, 0.1f, 0.4f});
            stack = &object.AddComponent<StackController>();
            stack->stackPoint = &anchor;
            stack->grid = &grid;
            stack->itemLimit = count;
            stack->moveDuration = moveDuration;
            stack->movementYCurve = AnimationCurve::Arc(1.0f);
        });
        for (int i = 0; i < count; ++i) {
            GameObject* item = scene.Instantiate("Gold");
            item->SetLocalPosition({static_cast<float>(i % 17), 0.0f, static_cast<float>(i % 13)});
            stack->AddItem(item->GetComponent<StackItem>());
        }
        scene.Frame(FrameTime);
    }

    TemplateRegistry registry;
    Scene scene{&registry};
    StackController* stack = nullptr;
};

// Flights of a billion seconds never land while the benchmark runs, so every frame does the
// whole in-flight work for all N items.
void BM_StackFrameInFlight(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    StackScene world(count, 1e9f);
    for (auto _ : state) world.scene.Frame(FrameTime);
    if (world.stack->UpdateItems.size() != static_cast<size_t>(count)) state.SkipWithError("items landed");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StackFrameInFlight)->Arg(10)->Arg(100)->Arg(1000);

// The same stack once everything has landed: what N resting items cost a frame.
void BM_StackFrameLanded(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    StackScene world(count, 0.1f);
    for (int i = 0; i < 60; ++i) world.scene.Frame(FrameTime);
    if (!world.stack->UpdateItems.empty()) state.SkipWithError("items still flying");
    for (auto _ : state) world.scene.Frame(FrameTime);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StackFrameLanded)->Arg(1000);

// The floor: N points lerped towards fixed targets with the arc added, nothing else.
void BM_PlainInterpolation(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const AnimationCurve curve = AnimationCurve::Arc(1.0f);
    std::vector<glm::vec3> starts(count);
    std::vector<glm::vec3> targets(count);
    std::vector<glm::vec3> positions(count);
    std::vector<double> startTimes(count);  // s; each flight began on its own frame, as in a stack
    for (size_t i = 0; i < count; ++i) {
        startTimes[i] = -static_cast<double>(i) * FrameTime;
        starts[i] = {static_cast<float>(i % 17), 0.0f, static_cast<float>(i % 13)};
        targets[i] = {0.4f * static_cast<float>(i % 3), 0.5f + 0.1f * static_cast<float>(i / 9), 0.4f * static_cast<float>((i / 3) % 3)};
    }
    double now = 0;
    for (auto _ : state) {
        now += FrameTime;
        for (size_t i = 0; i < count; ++i) {
            const float t = std::min(static_cast<float>((now - startTimes[i]) / 1e9), 1.0f);
            glm::vec3 p = starts[i] + t * (targets[i] - starts[i]);
            p.y += curve.Evaluate(t);
            positions[i] = p;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_PlainInterpolation)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
