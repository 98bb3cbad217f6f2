/*
 * Runs the bin's squash and its warning sign on the scene's tweens, where the sign's bob loops
 * until DisableWarningSign kills it and notes the first use.
 */
#include "game/player/TrashBinController.h"

#include "game/start/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace dw {

void TrashBinController::PlayTrashingAnimation() {
    TweenManager& tweens = scene().Tweens();
    Ref<GameObject> bin = &gameObject();
    const float duration = animationDuration;
    // The second half starts after this method has returned, so it looks the bin up again through
    // the Ref. It shrinks to scale 1, whatever scale the bin had before.
    tweens.Scale(gameObject(), maxScale, duration).OnComplete([&tweens, bin, duration] {
        if (GameObject* o = bin.Get()) tweens.Scale(*o, glm::vec3(1.0f), duration);
    });
}

void TrashBinController::EnableWarningSign() {
    GameObject* sign = warningSignImage.Get();
    if (!sign) return;
    sign->SetActive(true);
    // Stores raise this again and again while they cannot sell; one bobbing is enough.
    if (_signBob.IsActive()) return;
    glm::vec3 top = sign->LocalPosition();
    top.y = SignTopHeight;
    _signBob = scene().Tweens().LocalMove(*sign, top, SignBobDuration).SetLoops(-1, LoopType::Yoyo);
}

void TrashBinController::DisableWarningSign() {
    GameObject* sign = warningSignImage.Get();
    if (!sign) return;
    scene().Tweens().Kill(*sign, false);
    // Checked before the sign is hidden below: a call while it is already hidden records no use.
    if (sign->ActiveSelf()) {
        if (dataManager) {
            dataManager->didUsedTrashBin = true;
        } else {
            Log::Error("TrashBinController on \"{}\" has no dataManager; the bin's first use is not kept",
                       gameObject().name);
        }
    }
    sign->SetActive(false);
}

}  // namespace dw
