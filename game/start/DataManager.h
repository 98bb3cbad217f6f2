#pragma once

#include "game/start/DesignerData.h"
#include "game/start/SaveStore.h"
#include "game/start/SavedRecords.h"
#include "game/start/WorldBuilder.h"
#include "platform/core/Ref.h"
#include "platform/prefs/PrefsStore.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dw {

class BotCrewController;
class GameObject;
class UnlockPoint;

// The data store of the raft game: every piece of state that outlives a run (SavedRecords), the
// designer's values read from data/ (DesignerData), the save store that reads and writes the
// records, and the world builder that stands stations and crew on the raft from them. The rest
// of the game reaches all four through here.
class DataManager : public SavedRecords, public DesignerData {
public:
    explicit DataManager(PrefsStore& prefs);
    // The parts hold this store's records; a copy would build from another's.
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Loads the saved state, or creates the first-run state on a new device, then builds
    // the world from it. Throws PrefsError when a damaged text cannot be kept aside (the load
    // stops rather than lose it).
    void Init(const std::vector<Ref<GameObject>>& crewSpawnPoints);
    void LoadFromPrefs() { _saves.Load(*this); }
    // Writes every key and flushes the store, waiting at most lockWaitMs for another
    // connection's lock. Throws PrefsError when the flush fails; the failure stays in
    // SaveFailure() until a save succeeds. With commitInBackground and no wait, the records are
    // written to text now (this frame's state) and the store's writer thread commits them; the
    // outcome arrives through CollectSave().
    void SaveToPrefs(int lockWaitMs = PrefsStore::PlayLockWaitMs, bool wait = false) {
        _saves.Save(*this, lockWaitMs, commitInBackground && !wait);
    }
    // The outcome of background commits finished since the last call (nullopt: none did; else
    // the failure, "" for success), also kept in SaveFailure().
    std::optional<std::string> CollectSave() { return _saves.CollectSave(); }
    // Why the last save failed; empty once a save has succeeded (or before any).
    const std::string& SaveFailure() const { return _saves.SaveFailure(); }
    // The window commits on the store's writer thread, so a save's sync never lands in a frame;
    // sim, and tests that read the file right after a save, leave it off.
    bool commitInBackground = false;
    // Keys whose saved value could not be read at this load and now stand fresh.
    bool WasDamagedAtLoad(const std::string& key) const { return _saves.WasDamagedAtLoad(key); }
    // The first-run records, and the unlock point definitions as the data files give them.
    void SetInitialData();

    const std::vector<Ref<GameObject>>& CrewSpawnPoints() const { return _world.CrewSpawnPoints(); }
    PrefsStore& Prefs() const { return _saves.Prefs(); }

    // World builder: see WorldBuilder for what each does.
    void CreateData(const std::string& unlockItemKey, int slotID) { _world.CreateData(unlockItemKey, slotID); }
    UnlockPoint* CreateUnlockPoint(UnlockPointObject& dataObject) { return _world.CreateUnlockPoint(dataObject); }
    // A newly hired member, armed with recruitWeapon.
    BotCrewController* CreateCrewData() { return _world.CreateCrewData(recruitWeapon); }
    bool HasSlot(int slotID) const { return _world.HasSlot(slotID); }
    int GetMaxCrewNumber() const { return _world.GetMaxCrewNumber(); }
    GameObject* GetCrewSpawnPoint(int index) const { return _world.GetCrewSpawnPoint(index); }

    template <class Record>
    using Initializer = WorldBuilder::Initializer<Record>;
    template <class Record>
    void RegisterInitializer(const std::string& path, Initializer<Record> initializer) {
        _world.RegisterInitializer<Record>(path, std::move(initializer));
    }
    using HealthBarWiring = WorldBuilder::HealthBarWiring;
    void RegisterHealthBarWiring(HealthBarWiring wiring) { _world.RegisterHealthBarWiring(std::move(wiring)); }

    // What a new recruit comes armed with: the hiring platform's upgrades raise it. Not saved.
    WeaponType recruitWeapon = WeaponType::None;

private:
    SaveStore _saves;
    WorldBuilder _world;
};

}  // namespace dw
