/*
 * Each late update picks an aim point and hands it, with the eye offset and sharpness, to the
 * rig's view.
 */
#include "game/player/CustomCameraFollow.h"

#include "game/player/CrewController.h"
#include "platform/core/GameObject.h"

namespace dw {

CustomCameraFollow::CustomCameraFollow() { SetTicks(TickLateUpdate); }

void CustomCameraFollow::SetTarget(CrewController* player) { _target = player; }

void CustomCameraFollow::LateUpdate() {
    if (!_rig) _rig = gameObject().GetComponent<CameraRig>();
    CameraRig* rig = _rig.Get();
    if (!rig) return;
    const CrewController* player = _target.Get();
    const GameObject* raft = anchor.Get();
    // An inactive player or anchor counts as absent; with neither, the aim is the origin.
    if (player && !player->gameObject().ActiveInHierarchy()) player = nullptr;
    if (raft && !raft->ActiveInHierarchy()) raft = nullptr;

    glm::vec3 aim{0.0f};
    if (player) {
        aim = player->gameObject().Position();
        if (isSetYReset) aim.y = 0.0f;
        if (raft) {
            const float z = raft->Position().z;
            // With the anchor at z 10, the player at 30 and a share of 0.05, z becomes 11.
            aim.z = z + (aim.z - z) * depthFollowShare;
        }
    } else if (raft) {
        aim = raft->Position();
    }
    rig->view.target = aim;
    rig->view.eyeOffset = offset;
    rig->view.followSharpness = Speed;
}

}  // namespace dw
