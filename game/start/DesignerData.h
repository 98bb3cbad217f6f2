#pragma once

#include "game/start/UnlockPointHolder.h"
#include "platform/observable/ObservableList.h"

#include <memory>

namespace dw {

// The designer's values the raft game reads from data/ at start; never saved.
struct DesignerData {
    UnlockPointHolder unlockPointHolder;  // the unlock point definitions the tutorial offers
    std::shared_ptr<ObservableList<int>> weaponGeneratorUpgradeCost =
        std::make_shared<ObservableList<int>>();  // gold per weapon generator level
};

}  // namespace dw
