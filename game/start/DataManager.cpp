/*
 * Brings the saved game up in a fixed order: the records are loaded or created first, and the
 * world is built from them last.
 */
#include "game/start/DataManager.h"

namespace dw {

DataManager::DataManager(PrefsStore& prefs) : _saves(prefs), _world(*this, *this) {}

void DataManager::Init(const std::vector<Ref<GameObject>>& crewSpawnPoints) {
    _world.SetCrewSpawnPoints(crewSpawnPoints);
    if (_saves.OpenGame()) {
        LoadFromPrefs();
    } else {
        SetInitialData();
    }
    // Runs for loaded and first-run records alike, before BuildWorld.
    _saves.SetAsideUnbuildablePoints(*this);
    _world.BuildWorld();
}

void DataManager::SetInitialData() {
    SetFirstStart();
    unlockPointHolder.SetPointsToDefault();
}

}  // namespace dw
