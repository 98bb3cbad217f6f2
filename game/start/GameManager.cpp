#include "game/start/GameManager.h"

#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Analytics.h"
#include "platform/services/PublishingService.h"

namespace dw {

GameManager* GameManager::Instance = nullptr;
const int GameManager::SurfaceNoiseProperty = Material::PropertyToID("_SurfaceNoise");

namespace {
constexpr float WaterOffsetDurationAtStart = 4.0f;  // s
}

void GameManager::Awake() {
    Instance = this;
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
    if (groundStack) groundStack->Init(dataManager->groundGoldStack);
}

void GameManager::Start() {
    // Each run starts with the sea unscrolled, whatever an earlier battle left on the material.
    if (waterShader && waterShader->sharedMaterial) {
        waterShader->sharedMaterial->SetTextureOffset(SurfaceNoiseProperty, glm::vec2(0.0f));
    }
    _waterOffsetDuration = WaterOffsetDurationAtStart;
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void GameManager::OnDestroy() {
    Save();
    if (Instance == this) Instance = nullptr;
}

void GameManager::Save() {
    if (!dataManager) return;
    std::vector<std::shared_ptr<StackItemData>> treasure = LiftBeatenTreasure();
    try {
        dataManager->SaveToPrefs();
    } catch (const std::exception& e) {
        // The state stays staged in the store; the next trigger tries again.
        Log::Error("Saving the game failed: {}", e.what());
    }
    PutBackBeatenTreasure(std::move(treasure));
}

void GameManager::ButtonSettings() {
    if (publishing) publishing->ShowSettings();
}

}  // namespace dw
