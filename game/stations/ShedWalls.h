#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/vec3.hpp>

namespace dw {

class Collider;
class GameObject;

// A factory's solid shed. Bought while someone stands where it goes up, it sets them at its
// door rather than leaving the physics to push them out of whichever wall is nearest, which
// may be the back one.
class ShedWalls : public Component {
public:
    Ref<Collider> walls;   // the solid box, on this object
    Ref<GameObject> door;  // where anyone found inside is set down

    void Start() override;

    // Where a body of `radius` at `here` heads for `goal` without walking into a shed: the goal,
    // or the corner of the first shed in the way that it can see and that leads on best. Sheds
    // stand apart on the deck, so corner by corner it gets round every one.
    static glm::vec3 WayRound(const Scene& scene, glm::vec3 here, glm::vec3 goal, float radius);
    // The same with every shed tested in full: WayRound first passes over the sheds plainly far
    // off the way, and must always agree with this.
    static glm::vec3 WayRoundTestingEveryShed(const Scene& scene, glm::vec3 here, glm::vec3 goal, float radius);

private:
    static glm::vec3 FindWayRound(const Scene& scene, glm::vec3 here, glm::vec3 goal, float radius, bool quickLook);

    Ref<Collider> _deck;  // the deck it stands on: a corner off it is no way round
};

}  // namespace dw
