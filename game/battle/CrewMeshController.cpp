/*
 * Swaps a fighter's materials for the hit material and puts them back when a timer runs out.
 * OnBattleStart must gather the meshes before a hit can show, and health changes then trigger the
 * flash. The component is enabled by a hit and disables itself once the looks are restored, so it
 * does not tick between flashes.
 */
#include "game/battle/CrewMeshController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace dw {

void CrewMeshController::Start() {
    if (const auto& variable = health.Linked()) {
        Ref<CrewMeshController> self = this;
        Listen(variable->changedWithHistory, [self](int current, int previous) {
            if (CrewMeshController* flash = self.Get()) flash->OnHealthChanged(current, previous);
        });
    } else {
        Log::Error("CrewMeshController on \"{}\": health is not linked to a fighter's health; hits never flash",
                   gameObject().name);
    }
}

void CrewMeshController::OnBattleStart() {
    // A flash still showing would otherwise be taken for the meshes' own look.
    if (_flashing) RestoreBaseMaterials();
    renderers.clear();
    baseMaterials.clear();
    std::vector<MeshRenderer*> found;
    gameObject().GetComponentsInChildren(found);
    for (MeshRenderer* renderer : found) {
        // Hidden meshes are left out of both lists, which must grow together because restoring
        // pairs them by index.
        if (!renderer->IsActiveAndEnabled()) continue;
        renderers.emplace_back(renderer);
        baseMaterials.push_back(renderer->sharedMaterial);
    }
}

void CrewMeshController::OnHealthChanged(int current, int previous) {
    // A drop from 30 to 20 flashes; a drop from 10 to 0 or a rise does not.
    if (current > 0 && current < previous) ShowHitEffect(hitMaterial);
}

void CrewMeshController::ShowHitEffect(const std::shared_ptr<Material>& material) {
    if (!material) return;
    for (auto& renderer : renderers) {
        if (MeshRenderer* r = renderer.Get()) r->sharedMaterial = material;
    }
    // A hit during a flash only moves the end time; baseMaterials is left alone, so the true looks
    // are still restored.
    _backToBaseColorTime = time().time + FlashDuration;
    _flashing = true;
    SetEnabled(true);
}

void CrewMeshController::Update() {
    if (time().time + Time::Epsilon < _backToBaseColorTime) return;
    RestoreBaseMaterials();
    SetEnabled(false);
}

void CrewMeshController::RestoreBaseMaterials() {
    for (size_t i = 0; i < renderers.size() && i < baseMaterials.size(); ++i) {
        if (MeshRenderer* r = renderers[i].Get()) r->sharedMaterial = baseMaterials[i];
    }
    _flashing = false;
}

}  // namespace dw
