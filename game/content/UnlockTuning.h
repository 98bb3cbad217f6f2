#pragma once

#include "game/content/RaftLayout.h"

#include <glm/vec3.hpp>

#include <filesystem>

namespace dw {

// Designer values of the unlock point template (data/unlock.json). The eleven definitions the
// tutorial offers are in data/unlock_points.json (UnlockPointHolder).
struct UnlockTuning {
    static constexpr const char* FileName = "unlock.json";

    float itemDeliveryDelay = 2.0f;  // s to pay a whole price, one coin per step
    float fillInterval = 0.02f;      // s between two steps of the progress fill
    float fillAmount = 0.05f;        // fill fraction added per step
    glm::vec3 targetScale{1.8f};     // background size while a player who can pay stands on the point
    float animationDuration = 0.25f; // s, each background scale animation
    StackLayout stack;               // the pile paid coins fly onto

    // Reads and checks the file; throws DataError naming the file, the field and the reason.
    static UnlockTuning Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
