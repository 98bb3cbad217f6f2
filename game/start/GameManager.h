#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace dw {

class Analytics;
class DataManager;
class MeshRenderer;
class PublishingService;
class StackController;

// The game scene's director: wakes first, loads or creates the saved state, rebuilds the raft
// from it, lays the floor gold, and saves whenever the game may be about to stop.
class GameManager : public Component {
public:
    // The director of the running scene; the last one to wake.
    static GameManager* Instance;
    // Numeric id of the sea material's "_SurfaceNoise" texture property.
    static const int SurfaceNoiseProperty;

    Ref<MeshRenderer> waterShader;              // the sea surface
    std::shared_ptr<DataManager> dataManager;
    Ref<StackController> groundStack;           // gold coins lying on the raft floor
    std::vector<Ref<GameObject>> crewSpawnPoints;  // one per possible crew member, by botSpawnID
    std::vector<Ref<GameObject>> slots;            // building slots of the raft, by slot ID
    glm::vec2 waterOffsetValue{0.0f};           // texture distance the sea scrolls in a battle
    Analytics* analytics = nullptr;
    PublishingService* publishing = nullptr;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // Saves the whole game state at once.
    void Save();
    // For the settings button: shows the publishing service's settings screen.
    void ButtonSettings();

    float WaterOffsetDuration() const { return _waterOffsetDuration; }

private:
    float _waterOffsetDuration = 0;  // s, how long the sea scrolls by waterOffsetValue
};

}  // namespace dw
