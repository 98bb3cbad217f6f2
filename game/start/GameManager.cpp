#include "game/start/GameManager.h"

#include "game/start/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"

#include <algorithm>

namespace dw {

const int GameManager::SurfaceNoiseProperty = Material::PropertyToID("_SurfaceNoise");

namespace {
constexpr float WaterOffsetDurationAtStart = 4.0f;  // s
}

void GameManager::Awake() {
    _seat = &Current<Seat<GameManager>>::Get();
    _seat->holder = this;
    if (analytics) analytics->Initialize(&time());

    auto& application = scene().Application();
    application.runInBackground = true;
    application.targetFrameRate = 60;
    application.vSyncCount = 0;

    if (!dataManager) {
        Log::Error("GameManager on \"{}\" has no data manager; nothing is loaded or saved", gameObject().name);
        return;
    }
    dataManager->Init(crewSpawnPoints);
    ClaimBeatenTreasure();
    dataManager->RefillFirstCoins();
    LayOutFloorGold();
}

void GameManager::Start() {
    // Each run starts with the sea unscrolled, whatever an earlier battle left on the material.
    if (waterShader && waterShader->sharedMaterial) {
        waterShader->sharedMaterial->SetTextureOffset(SurfaceNoiseProperty, glm::vec2(0.0f));
    }
    _waterOffsetDuration = WaterOffsetDurationAtStart;
    if (dataManager) StartSequence(AutosaveProgress());
}

Sequence GameManager::AutosaveProgress() {
    _nextAutosave = time().time + autosaveInterval;
    for (;;) {
        // A failed save (the director's or a purchase's) is tried again soon, not an interval later.
        co_await Until([this] {
            CollectSave();
            const double now = time().time;
            return now >= _nextAutosave || (!dataManager->SaveFailure().empty() && now >= _lastSaveAttempt + SaveRetryDelay);
        });
        Save();
    }
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void GameManager::OnDestroy() {
    AbandonBattle();
    // The last chance to keep this run: a lock held elsewhere may be waited out a little longer.
    SaveWaiting(PrefsStore::ClosingLockWaitMs, true);
    if (_seat && _seat->holder == this) _seat->holder = nullptr;
}

bool GameManager::Save() { return SaveWaiting(PrefsStore::PlayLockWaitMs, false); }

bool GameManager::SaveWaiting(int lockWaitMs, bool wait) {
    if (!dataManager) return false;
    // Any save restarts the interval: the state on disk is never older than autosaveInterval.
    _lastSaveAttempt = time().time;
    _nextAutosave = _lastSaveAttempt + autosaveInterval;
    std::vector<std::shared_ptr<StackItemData>> treasure = LiftBeatenTreasure();
    std::string failure;
    try {
        dataManager->SaveToPrefs(lockWaitMs, wait);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    PutBackBeatenTreasure(std::move(treasure));
    if (failure.empty() && dataManager->commitInBackground && !wait) return _reportedFailure.empty();
    return ReportSave(failure);
}

void GameManager::CollectSave() {
    if (std::optional<std::string> outcome = dataManager->CollectSave()) ReportSave(*outcome);
}

bool GameManager::ReportSave(const std::string& failure) {
    if (!failure.empty()) {
        // The live state is written whole again by the next save, which comes soon.
        if (_reportedFailure != failure) Log::Error("Saving the game failed: {}", failure);
        _reportedFailure = failure;
        return false;
    }
    if (!_reportedFailure.empty()) Log::Info("Saving the game works again");
    _reportedFailure.clear();
    return true;
}

void GameManager::ButtonSettings() {
    if (publishing) publishing->ShowSettings();
}

}  // namespace dw
