#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>

#include <vector>

namespace dw {

class GameManager;
class VirtualCamera;

// While a docked battle runs, the camera frames both crews: this component keeps its virtual
// camera at the middle of every fighter standing, drawn back far enough that all of them fit,
// looking down at the follow view's angle. The approach shot and the unlock points' cameras
// rank above it; outside battles it is off and the camera follows the player again.
class BattleFraming : public Component {
public:
    BattleFraming();

    Ref<GameManager> director;
    Ref<VirtualCamera> shot;     // on this component's object or a child
    float pitchDegrees = 50.0f;  // deg below the horizon, as the follow view's
    float nearestDistance = 29.0f;  // m, never closer than the follow view
    float farthestDistance = 70.0f; // m
    float halfViewDegrees = 20.0f;  // deg, the narrower half of the view (vertical)
    float margin = 1.35f;           // of the fighters' spread, room around them

    // The fighters it frames this frame (player, standing bots, the enemy crew); empty when no
    // docked battle runs.
    std::vector<glm::vec3> Fighters() const;
    // The eye's distance from the middle for fighters this far from it (m, flat).
    float DistanceFor(float spread) const;

    void LateUpdate() override;

private:
    // Fighters() into `points`, which keeps its room from frame to frame.
    void CollectFighters(std::vector<glm::vec3>& points) const;

    std::vector<glm::vec3> _points;  // this frame's fighters
};

}  // namespace dw
