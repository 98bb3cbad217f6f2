#pragma once

#include "game/start/SavedRecords.h"
#include "platform/prefs/PrefsStore.h"

#include <optional>
#include <string>
#include <vector>

namespace dw {

// Reads and writes the saved records in the prefs store. A text that cannot be read as its
// record, or a value past what the game makes, is kept aside in prefs_damaged: one damaged key
// costs that key's progress only and the save stays loadable.
class SaveStore {
public:
    explicit SaveStore(PrefsStore& prefs);

    // True when this device has a game to load. Otherwise every key a save without its marker
    // holds is kept aside and the marker is staged: the new game's first save writes the rest.
    bool OpenGame();
    void Load(SavedRecords& records);
    // Unlock point records that can never be built (a slot another point or a station holds)
    // are kept aside: left in the list they would hold the tutorial for good. A point outside
    // the raft stays saved; the tutorial's waits pass it by.
    void SetAsideUnbuildablePoints(SavedRecords& records);
    // Writes every key and flushes the store, waiting at most lockWaitMs for another
    // connection's lock. Throws PrefsError when the flush fails; the failure stays in
    // SaveFailure() until a save succeeds. inBackground writes the records to text now and
    // leaves the commit to the store's writer thread; the outcome arrives through CollectSave().
    void Save(const SavedRecords& records, int lockWaitMs, bool inBackground);
    // The outcome of background commits finished since the last call (nullopt: none did; else
    // the failure, "" for success), also kept in SaveFailure().
    std::optional<std::string> CollectSave();
    // Why the last save failed; empty once a save has succeeded (or before any).
    const std::string& SaveFailure() const { return _saveFailure; }
    // Keys whose saved value could not be read at this load and now stand fresh.
    bool WasDamagedAtLoad(const std::string& key) const;

    PrefsStore& Prefs() const { return _prefs; }

private:
    template <class T>
    std::shared_ptr<T> LoadRecord(const char* key);
    // An integer key clamped into [min, max] (absent reads as 0), the stored value kept aside when out.
    int LoadLimitedInt(const char* key, int min, int max);
    void KeepClamped(const char* key, const std::string& stored, const std::vector<std::string>& clamps);
    int LoadInt(const char* key, int defaultValue);
    void KeepAside(const char* key, const std::string& text, const std::string& reason);
    template <class T>
    void SaveRecord(const char* key, const std::shared_ptr<T>& record);

    PrefsStore& _prefs;
    std::string _saveFailure;
    std::vector<std::string> _damagedAtLoad;  // keys
};

}  // namespace dw
