#pragma once

#include "game/content/LateGameTuning.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/observable/Variable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dw {

class Analytics;
class BattleMapController;
class DataManager;
class GameObject;
class PublishingService;
class Scene;
class StationUpgrade;
class TemplateRegistry;
struct EnemyRaftData;

// What the raft offers once the opening's last step is reached: an upgrade pad beside every
// built station (the weapon generator's once its own levels are bought), a smoother second
// chapter and random chapters that grow. Until then it does nothing at all, so the opening
// plays exactly as it always did.
class LateGame : public Component {
public:
    static constexpr const char* PadTemplate = "StationUpgrade";
    static constexpr double LookInterval = 1.0;  // s between two looks for stations without a pad

    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<const LateGameTuning> tuning;
    std::shared_ptr<IntVariable> playerLevel;  // the tutorial step
    Ref<BattleMapController> battleMap;
    PublishingService* publishing = nullptr;
    Analytics* analytics = nullptr;  // hears "upgrade_station" with the station, its slot and tier
    int openingSteps = 16;     // the step the opening ends on
    int enemyCrewPlaces = 8;   // the most enemies a raft holds

    LateGame();
    void Update() override;

    bool Begun() const { return _begun; }
    // The raft for marker `index` of chapter `chapterNumber`, or none where the designer's or
    // the plain random one stays.
    std::shared_ptr<EnemyRaftData> RaftFor(int chapterNumber, int index) const;
    // The pad standing in that slot, or none.
    StationUpgrade* PadIn(int slotID) const;

private:
    void Begin();
    void PlacePads();
    void PlacePad(int slotID, const std::string& key);
    std::function<void(int)> EffectFor(GameObject& slot, const std::string& key) const;

    bool _begun = false;
    double _nextLook = 0;
    std::map<int, Ref<StationUpgrade>> _pads;  // by slot
};

// The upgrade pad's template.
void RegisterLateGameTemplates(TemplateRegistry& registry);

}  // namespace dw
