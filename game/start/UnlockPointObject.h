#pragma once

#include "game/start/SaveData.h"

#include <memory>

namespace dw {

// One designer-made unlock point definition. When the point is offered its record itself (not a
// copy) joins the data store's unlock point list, so the live point and the definition share it.
struct UnlockPointObject {
    std::shared_ptr<UnlockPointData> data = std::make_shared<UnlockPointData>();

    bool IsUnlock() const { return data->paidAmount == data->unlockGoldAmount; }
    void SetBackToDefault() { data->paidAmount = 0; }
};

}  // namespace dw
