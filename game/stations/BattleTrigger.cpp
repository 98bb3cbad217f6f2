/*
 * Runs the battle station's response to the player: stepping into the trigger opens the panel,
 * tints the floor and enlarges the station, and stepping out reverses this. FadeIn and FadeOut
 * share one list of running tweens, which each empties before adding its own. A battle's start
 * closes the panel and turns the collider off until the battle ends.
 */
#include "game/stations/BattleTrigger.h"

#include "game/player/OwnerController.h"
#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIButton.h"

#include <spdlog/fmt/fmt.h>

namespace dw {

// A null record is refused and leaves any earlier one in place.
void BattleTrigger::Init(std::shared_ptr<BattleTriggerData> record) {
    if (!record) {
        Log::Error("Battle trigger \"{}\": Init was given no record", gameObject().name);
        return;
    }
    data = std::move(record);
}

// A missing data manager or crew container reads as no crew, which keeps the battle button off.
bool BattleTrigger::HasCrew() const { return dataManager && dataManager->crew && !dataManager->crew->list.empty(); }

// Must run before new tweens are added: a fade-out left running would deactivate the panel the
// player has just reopened.
void BattleTrigger::KillFades() {
    // A new fade replaces one still running, so a quick step on and off settles where it should.
    for (TweenHandle& tween : _fades) tween.Kill();
    _fades.clear();
}

void BattleTrigger::FadeIn() {
    // With a target selected nothing changes, not even inBattleTrigger or the running fades. An
    // unset callback counts as no target.
    if (isTargetSelected && isTargetSelected()) return;
    if (inBattleTrigger) inBattleTrigger->SetValue(true);
    // Read once per call, so crew hired while the player stands here shows at the next FadeIn.
    const bool hasCrew = HasCrew();
    if (GameObject* notice = needCrewInfo.Get()) notice->SetActive(!hasCrew);
    if (UIButton* button = battleButton.Get()) button->interactable = hasCrew;

    KillFades();
    TweenManager& tweens = scene().Tweens();
    if (CanvasGroup* panel = battleTriggerCanvas.Get()) {
        panel->gameObject().SetActive(true);
        _fades.push_back(tweens.Fade(*panel, 1.0f, AnimationDuration));
    }
    if (MeshRenderer* floor = battleAreaBackground.Get(); floor && floor->sharedMaterial) {
        std::shared_ptr<Material> material = floor->sharedMaterial;
        // The lambdas hold the material by shared_ptr, so it outlives the tween's use of it. The
        // colour is written to the shared material, so other renderers using it change too.
        _fades.push_back(tweens.To<glm::vec4>([material] { return material->color; },
                                              [material](const glm::vec4& color) { material->color = color; },
                                              battleAreaOnEnterColor, AnimationDuration));
    }
    _fades.push_back(tweens.Scale(gameObject(), TargetScale, AnimationDuration));
    for (TweenHandle& tween : _fades) tween.SetLink(gameObject());
}

// There is no target check here, so leaving clears inBattleTrigger even if the matching FadeIn
// returned early.
void BattleTrigger::FadeOut() {
    if (inBattleTrigger) inBattleTrigger->SetValue(false);
    KillFades();
    TweenManager& tweens = scene().Tweens();
    if (CanvasGroup* panel = battleTriggerCanvas.Get()) {
        // The panel may be destroyed before the fade completes, so the callback holds a Ref and
        // tests it instead of keeping a raw pointer.
        Ref<CanvasGroup> group = panel;
        TweenHandle fade = tweens.Fade(*panel, 0.0f, AnimationDuration);
        fade.OnComplete([group] {
            if (group) group->gameObject().SetActive(false);
        });
        _fades.push_back(fade);
    }
    if (MeshRenderer* floor = battleAreaBackground.Get(); floor && floor->sharedMaterial) {
        std::shared_ptr<Material> material = floor->sharedMaterial;
        _fades.push_back(tweens.To<glm::vec4>([material] { return material->color; },
                                              [material](const glm::vec4& color) { material->color = color; },
                                              battleAreaDefaultColor, AnimationDuration));
    }
    // The target is an absolute scale of 1, not the scale the object had before FadeIn.
    _fades.push_back(tweens.Scale(gameObject(), glm::vec3(1.0f), AnimationDuration));
    for (TweenHandle& tween : _fades) tween.SetLink(gameObject());
}

// Calls FadeOut directly, so closing the panel does not depend on an exit event from the collider.
void BattleTrigger::OnBattleStart() {
    FadeOut();
    if (Collider* trigger = triggerCollider.Get()) trigger->SetEnabled(false);
}

// Only the collider comes back; the panel stays closed until OnTriggerEnter leads to FadeIn.
void BattleTrigger::OnBattleEnd() {
    if (Collider* trigger = triggerCollider.Get()) trigger->SetEnabled(true);
}

// Needs both the tag and the component, so other objects crossing the trigger give null and cause
// no fade.
OwnerController* BattleTrigger::PlayerOf(GameObject& other) {
    if (other.tag != "Player") return nullptr;
    return other.GetComponent<OwnerController>();
}

void BattleTrigger::OnTriggerEnter(GameObject& other) {
    if (PlayerOf(other)) FadeIn();
}

void BattleTrigger::OnTriggerExit(GameObject& other) {
    if (PlayerOf(other)) FadeOut();
}

// Adds one message per missing reference instead of stopping at the first. needCrewInfo and
// battleAreaBackground are not required: the fades skip them when unset.
void BattleTrigger::OnValidate(std::vector<std::string>& errors) const {
    const std::string& name = gameObject().name;
    auto require = [&](bool present, const char* field, const char* why) {
        if (!present) errors.push_back(fmt::format("BattleTrigger on \"{}\": {} is not set; {}", name, field, why));
    };
    require(static_cast<bool>(dataManager), "dataManager", "the battle button never knows of hired crew");
    require(static_cast<bool>(battleTriggerCanvas), "battleTriggerCanvas", "the battle panel never shows");
    require(static_cast<bool>(battleButton), "battleButton", "the battle map cannot be opened");
    require(static_cast<bool>(triggerCollider), "triggerCollider", "battles cannot switch the station off");
    require(static_cast<bool>(inBattleTrigger), "inBattleTrigger", "the battle cue never plays");
}

}  // namespace dw
