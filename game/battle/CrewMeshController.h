#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Reference.h"

#include <memory>
#include <vector>

namespace dw {

class GameObject;
class Material;
class MeshRenderer;

// The hit flash: every mesh of a fighter turns to the hit material for a moment when a blow
// hurts it without killing it. The meshes are gathered at each battle start, so the weapon
// the fighter carries into the fight flashes too.
class CrewMeshController : public Component {
public:
    static constexpr double FlashDuration = 0.15;  // s a flash lasts; a new hit restarts it

    std::vector<Ref<MeshRenderer>> renderers;          // gathered at battle start
    std::vector<std::shared_ptr<Material>> baseMaterials;  // what renderer i had, index for index
    std::shared_ptr<Material> hitMaterial;
    Ref<GameObject> mesh;   // the body's look; not read by the flash
    IntReference health;    // the fighter's health; link it before the first frame

    CrewMeshController() { SetTicks(TickUpdate); }

    void OnBattleStart();
    void ShowHitEffect(const std::shared_ptr<Material>& material);
    // Connected to the pair change event of `health`.
    void OnHealthChanged(int current, int previous);

    void Start() override;
    void Update() override;

private:
    void RestoreBaseMaterials();

    double _backToBaseColorTime = 0;  // s, game time at which the flash ends
    bool _flashing = false;
};

}  // namespace dw
