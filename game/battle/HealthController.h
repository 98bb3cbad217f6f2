#pragma once

#include "platform/core/Component.h"
#include "platform/observable/Reference.h"

#include <string>
#include <vector>

namespace dw {

// A fighter's health. It does not regenerate bit by bit: once the fighter has gone recoverDelay
// seconds without a change that left it hurt, health jumps back to full.
class HealthController : public Component {
public:
    HealthController();

    // Link health and healthPool to the fighter's own variables, shared with its weapon and
    // attack components and its health bar.
    IntReference health;
    IntReference healthPool;
    IntReference recoverDelay{3};  // whole s without damage before health returns to full

    int Health() const { return health.Value(); }
    // Sets the fighter's health (a strike, a respawn); values below 0 are kept as they are.
    void SetHealth(int value);

    // Connected to the health variable's change event.
    void OnHealthChange(int healthValue);
    void Update() override;
    void OnValidate(std::vector<std::string>& errors) const override;

private:
    double _nextRecoverTime = 0;  // s, game time from which health may return to full
};

}  // namespace dw
