#pragma once

#include "game/start/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Variable.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dw {

class CanvasGroup;
class Collider;
class DataManager;
class GameObject;
class MeshRenderer;
class OwnerController;
class UIButton;

// The station where the player opens the battle map. Standing on it shows the battle panel,
// whose button works only once a bot has been hired; a battle switches the station off until
// it ends.
class BattleTrigger : public Component {
public:
    static constexpr glm::vec3 TargetScale{1.3f, 1.0f, 1.3f};  // the station's size while the player is on it
    static constexpr float AnimationDuration = 0.15f;          // s, each fade

    std::shared_ptr<BattleTriggerData> data;   // held in the data store's battle trigger list
    std::shared_ptr<DataManager> dataManager;  // the hired crew list
    Ref<CanvasGroup> battleTriggerCanvas;      // the battle panel
    Ref<UIButton> battleButton;                // opens the battle map (scene wiring)
    Ref<MeshRenderer> battleAreaBackground;    // the coloured floor; its material is its own
    glm::vec4 battleAreaDefaultColor{0.8f, 0.25f, 0.2f, 1.0f};
    glm::vec4 battleAreaOnEnterColor{1.0f, 0.45f, 0.3f, 1.0f};
    Ref<GameObject> needCrewInfo;              // "hire a crew first", shown with no bot hired
    Ref<Collider> triggerCollider;
    std::shared_ptr<BoolVariable> inBattleTrigger;  // true while the player stands here
    // The director's isTargetSelected: a raft has been picked and its battle not yet ended.
    std::function<bool()> isTargetSelected;

    // Called once by the world builder.
    void Init(std::shared_ptr<BattleTriggerData> record);
    void FadeIn();
    void FadeOut();
    void OnBattleStart();
    void OnBattleEnd();

    void OnTriggerEnter(GameObject& other) override;
    void OnTriggerExit(GameObject& other) override;
    void OnValidate(std::vector<std::string>& errors) const override;

private:
    void KillFades();
    bool HasCrew() const;
    static OwnerController* PlayerOf(GameObject& other);

    std::vector<TweenHandle> _fades;  // the running panel, colour and scale tweens
};

}  // namespace dw
