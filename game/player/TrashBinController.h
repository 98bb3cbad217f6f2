#pragma once

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

#include <glm/vec3.hpp>

#include <memory>

namespace dw {

class DataManager;

// The trash bin's own look: a squash when something is thrown in, and a bobbing warning sign
// that calls the player over when a store cannot sell what the player carries.
class TrashBinController : public Component {
public:
    static constexpr float SignTopHeight = 1.0f;     // m, local height the sign bobs to
    static constexpr float SignBobDuration = 0.5f;   // s, each way

    Ref<GameObject> warningSignImage;           // the sign above the bin
    std::shared_ptr<DataManager> dataManager;   // didUsedTrashBin is set here
    glm::vec3 maxScale{1.2f};                   // the bin's scale at the peak of its squash
    float animationDuration = 0.1f;             // s, each half of the squash

    void PlayTrashingAnimation();
    void EnableWarningSign();
    void DisableWarningSign();

private:
    TweenHandle _signBob;
};

}  // namespace dw
