#include "game/battle/HealthController.h"

#include "platform/core/GameObject.h"

namespace dw {

HealthController::HealthController() { SetTicks(TickUpdate); }

void HealthController::SetHealth(int value) {
    if (const auto& variable = health.Linked()) {
        variable->SetValue(value);
    } else {
        // Unlinked (a bare test body): nobody hears it, so tell ourselves.
        health = IntReference(value);
        OnHealthChange(value);
    }
}

void HealthController::OnHealthChange(int healthValue) {
    if (healthValue < healthPool.Value()) _nextRecoverTime = time().time + recoverDelay.Value();
}

void HealthController::Update() {
    // Strictly later than the moment, with the clock's tolerance: a fighter hit at 10 s with a
    // 3 s delay is still hurt in the frame that reads 13 s and whole in the next one.
    if (_nextRecoverTime < time().time - Time::Epsilon && health.Value() < healthPool.Value()) {
        SetHealth(healthPool.Value());
    }
}

void HealthController::OnValidate(std::vector<std::string>& errors) const {
    const std::string where = "HealthController on \"" + gameObject().name + "\": ";
    if (!health.IsLinked()) errors.push_back(where + "health is not linked to the fighter's health variable");
    if (!healthPool.IsLinked()) errors.push_back(where + "healthPool is not linked to the fighter's pool variable");
    if (recoverDelay.Value() < 0) errors.push_back(where + "recoverDelay is below 0 s");
}

}  // namespace dw
