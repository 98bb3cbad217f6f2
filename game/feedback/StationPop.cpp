/*
 * Grows a station's meshes from startScale to their built size with one tween. PopStationOnSlot
 * finds the station for a slot and hands it to Pop, which records the built sizes and starts the
 * tween.
 */
#include "game/feedback/StationPop.h"

#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenManager.h"

#include <memory>
#include <vector>

namespace dw {

void StationPop::PopStationOnSlot(int slotID) {
    GameManager* director = GameManager::Instance();
    if (!director || slotID < 0 || slotID >= static_cast<int>(director->slots.size())) return;
    GameObject* slot = director->slots[static_cast<size_t>(slotID)].Get();
    // The station bought is the slot's newest child: it is built before the event is raised.
    if (slot && !slot->Children().empty()) Pop(*slot->Children().back());
}

void StationPop::Pop(GameObject& station) {
    struct Mesh {
        Ref<MeshRenderer> renderer;
        glm::vec3 size, offset;  // m, as built
    };
    std::vector<MeshRenderer*> renderers;
    station.GetComponentsInChildren(renderers);
    // The tween's callback outlives this call, so it shares ownership of the recorded sizes.
    auto meshes = std::make_shared<std::vector<Mesh>>();
    for (MeshRenderer* renderer : renderers) meshes->push_back({renderer, renderer->size, renderer->offset});
    const float from = startScale;
    auto grow = [meshes, from](float t) {
        // OutBack carries t past 1 before it settles: from 0.6, t = 1.1 gives a scale of 1.04.
        const float scale = from + (1.0f - from) * t;
        for (const Mesh& mesh : *meshes) {
            if (MeshRenderer* renderer = mesh.renderer.Get()) {
                renderer->size = mesh.size * scale;
                renderer->offset = mesh.offset * scale;
            }
        }
    };
    // Applied at once, so the station does not wait at full size for the tween's first step.
    grow(0.0f);
    scene().Tweens().Value(0.0f, 1.0f, duration, grow).SetEase(Ease::OutBack).SetLink(station);
}

}  // namespace dw
