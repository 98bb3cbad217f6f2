#pragma once

#include <cstddef>

namespace dw {
class Scene;
}

namespace dw::app {

// The autoplay demo's hands: walks the player character from building slot to building slot
// in turn (where unlock points and stations stand), through the scene's moveKeys, whenever no
// person is steering.
class AutoPilot {
public:
    static constexpr float ArriveDistance = 0.8f;   // m from a slot that counts as there
    static constexpr double StaySeconds = 2.5;      // s spent standing at each slot
    static constexpr double GiveUpSeconds = 12.0;   // s before an unreachable slot is skipped

    void Steer(Scene& scene);

private:
    size_t _slot = 0;
    double _arrivedAt = -1;   // s of game time, or -1 while walking
    double _leftAt = 0;       // s of game time the walk to the current slot began
};

}  // namespace dw::app
