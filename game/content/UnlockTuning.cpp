#include "game/content/UnlockTuning.h"

#include "game/content/StackLayout.h"
#include "platform/json/DataFile.h"

namespace dw {

UnlockTuning UnlockTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    UnlockTuning tuning;
    tuning.itemDeliveryDelay = file.Float("itemDeliveryDelay", 0.0f, 600.0f);
    // A zero interval would step the fill every frame, which is allowed; a negative one is a typo.
    tuning.fillInterval = file.Float("fillInterval", 0.0f, 10.0f);
    tuning.fillAmount = file.Float("fillAmount", 0.001f, 1.0f);
    tuning.targetScale = file.Vec3("targetScale", 0.01f, 100.0f);
    tuning.animationDuration = file.Float("animationDuration", 0.0f, 10.0f);
    tuning.stack = ReadStackLayout(file.Object("stack"));
    return tuning;
}

}  // namespace dw
