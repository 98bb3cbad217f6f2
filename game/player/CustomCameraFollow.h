#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraRig.h"

#include <glm/vec3.hpp>

namespace dw {

class CrewController;
class GameObject;

// Points the window's camera (the CameraRig on this object) at the player character. Across the
// view it follows the player; along it the focus keeps near the anchor (the raft), so the whole
// raft stays in the picture below the counters. Without a player it looks at the anchor. The
// designer's camera values ("camera" in data/player.json) fill Speed, offset and isSetYReset.
class CustomCameraFollow : public Component {
public:
    CustomCameraFollow();

    float Speed = 4.0f;                              // 1/s, how quickly the camera catches the player
    glm::vec3 offset = CameraView::DefaultEyeOffset();  // m, from the looked-at point to the eye
    bool isSetYReset = false;                        // follow at deck height (y 0), not the player's
    float depthFollowShare = 0.05f;                  // of the player's z distance from the anchor
    Ref<GameObject> anchor;

    // Supplied by the scene wiring; no component calls it.
    void SetTarget(CrewController* player);

    void LateUpdate() override;

private:
    Ref<CrewController> _target;
    Ref<CameraRig> _rig;
};

}  // namespace dw
