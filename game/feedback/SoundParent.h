#pragma once

#include "game/feedback/SoundItem.h"
#include "platform/core/Component.h"
#include "platform/sequence/Sequence.h"

#include <functional>
#include <memory>
#include <string>

namespace dw {

class SoundBanks;

// The holder every playing sound lives under. It also runs the bank loads: a load always
// completes on a later frame, and on a device that really plays, only once the chosen bank's
// samples are made.
class SoundParent : public Component {
public:
    using Loaded = std::function<void(const SoundTemplate*)>;  // none when the bank does not exist

    void Load(const std::string& key, std::shared_ptr<const SoundBanks> banks, Loaded onLoad);

private:
    Sequence LoadProgress(std::string key, std::shared_ptr<const SoundBanks> banks, Loaded onLoad);
};

}  // namespace dw
