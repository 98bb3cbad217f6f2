#include "game/start/SaveStore.h"

#include "game/start/SaveLimits.h"
#include "platform/core/Log.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace dw {
namespace {

constexpr int On = 1;
constexpr int Off = 0;

int AsInt(bool value) { return value ? On : Off; }

// What a record key holds, as text. A key that holds an integer (a hand edit) is given in
// decimal so it can be kept aside like any other unreadable text.
std::string StoredText(const PrefsStore& prefs, const char* key) {
    if (prefs.KindOf(key) == PrefsStore::Kind::Int) return std::to_string(prefs.GetInt(key));
    return prefs.GetString(key);
}

// Every key the raft game writes besides "login".
constexpr const char* GameKeys[] = {
    SavedRecords::SoundKey,          SavedRecords::MusicKey,           SavedRecords::VibrationKey,
    SavedRecords::PlayerLevelKey,    SavedRecords::ClientLevelKey,     SavedRecords::OnBoardingKey,
    SavedRecords::DidUseTrashBinKey, SavedRecords::PlayerGoldAmountKey, SavedRecords::ChapterStatusKey,
    SavedRecords::GroundGoldStackKey, SavedRecords::PlayerCrewDataKey, SavedRecords::UnlockPointDataKey,
    SavedRecords::StoreDataKey,      SavedRecords::FactoryDataKey,     SavedRecords::HireDataKey,
    SavedRecords::CrewDataKey,       SavedRecords::WeaponGeneratorKey, SavedRecords::BattleTriggerKey,
    SavedRecords::StationUpgradeKey,
};

}  // namespace

SaveStore::SaveStore(PrefsStore& prefs) : _prefs(prefs) {}

bool SaveStore::OpenGame() {
    _damagedAtLoad.clear();
    // A marker that is there but unreadable still says this device has a game: a first-run
    // state would overwrite every intact key at the next save.
    if (_prefs.HasKey(SavedRecords::LoginKey) || _prefs.WasMovedAside(SavedRecords::LoginKey)) {
        if (_prefs.KindOf(SavedRecords::LoginKey) != PrefsStore::Kind::Int) {
            if (_prefs.KindOf(SavedRecords::LoginKey) == PrefsStore::Kind::Text) {
                KeepAside(SavedRecords::LoginKey, _prefs.GetString(SavedRecords::LoginKey), "the first-run marker holds a text");
            }
            Log::Error("The saved \"{}\" marker is unreadable; the rest of the save is loaded", SavedRecords::LoginKey);
            _prefs.SetInt(SavedRecords::LoginKey, 0);
        }
        return true;
    }
    // A save without its marker is still the player's: each key it holds is kept aside
    // before the new game's first save overwrites it.
    for (const char* key : GameKeys) {
        if (_prefs.HasKey(key)) {
            KeepAside(key, StoredText(_prefs, key), "replaced by a new game: the save had no \"login\" marker");
        }
    }
    // Staged only: the whole state reaches the file with the next save.
    _prefs.SetInt(SavedRecords::LoginKey, 0);
    return false;
}

// A text that cannot be read as its record is kept aside in the store and the record starts
// fresh, so one damaged key costs that key's progress only and the save stays loadable.
template <class T>
std::shared_ptr<T> SaveStore::LoadRecord(const char* key) {
    auto record = std::make_shared<T>();
    if (!_prefs.HasKey(key)) return record;
    const std::string text = StoredText(_prefs, key);
    try {
        *record = FromJsonText<T>(text);
        Clamps clamps;
        LimitLoaded(*record, clamps);
        if (!clamps.empty()) KeepClamped(key, text, clamps);
    } catch (const Json::exception& error) {
        Log::Error("Saved \"{}\" cannot be read ({}); kept in prefs_damaged, starting it fresh", key,
                   error.what());
        KeepAside(key, text, error.what());
        *record = T{};
    }
    return record;
}

// An integer key holding a text (a hand edit, another program) is kept aside like any other
// unreadable value instead of being overwritten silently at the next save.
int SaveStore::LoadInt(const char* key, int defaultValue) {
    if (_prefs.KindOf(key) == PrefsStore::Kind::Text) {
        Log::Error("Saved \"{}\" holds a text where an integer belongs; kept in prefs_damaged, taken as {}", key,
                   defaultValue);
        KeepAside(key, _prefs.GetString(key), "an integer key holding a text");
        return defaultValue;
    }
    return _prefs.GetInt(key, defaultValue);
}

void SaveStore::KeepAside(const char* key, const std::string& text, const std::string& reason) {
    _prefs.KeepDamaged(key, text, reason);
    _damagedAtLoad.emplace_back(key);
}

bool SaveStore::WasDamagedAtLoad(const std::string& key) const {
    return std::find(_damagedAtLoad.begin(), _damagedAtLoad.end(), key) != _damagedAtLoad.end() ||
           _prefs.WasMovedAside(key);
}

template <class T>
void SaveStore::SaveRecord(const char* key, const std::shared_ptr<T>& record) {
    _prefs.SetString(key, ToJsonText(record));
}

// A value past what the game makes is brought back within it; the text as it was stays in
// prefs_damaged, so nothing of it is lost even where the clamp is wrong.
void SaveStore::KeepClamped(const char* key, const std::string& stored, const std::vector<std::string>& clamps) {
    std::string reason = "clamped:";
    for (const std::string& clamp : clamps) reason += " " + clamp + ";";
    Log::Error("Saved \"{}\" holds values past what the game makes; kept in prefs_damaged and read as {}", key,
               ShortPiece(reason));
    _prefs.KeepDamaged(key, stored, reason);
}

int SaveStore::LoadLimitedInt(const char* key, int min, int max) {
    const int stored = LoadInt(key, 0);
    if (stored >= min && stored <= max) return stored;
    const int clamped = std::clamp(stored, min, max);
    KeepClamped(key, std::to_string(stored), {std::string(key) + " " + std::to_string(stored) + " -> " + std::to_string(clamped)});
    return clamped;
}

void SaveStore::Load(SavedRecords& records) {
    // Settings and onboarding are on only for a stored 1; the trash bin counts as used for
    // anything but 0.
    records.sound->SetValue(LoadInt(SavedRecords::SoundKey, On) == On);
    records.vibration->SetValue(LoadInt(SavedRecords::VibrationKey, On) == On);
    records.music->SetValue(LoadInt(SavedRecords::MusicKey, On) == On);
    // A level past the last step or order level reads as the last: the tutorial and the stores
    // already treat it so. Gold below 0 was never owned; past MaxGold it cannot be counted.
    records.playerLevel->SetValue(LoadLimitedInt(SavedRecords::PlayerLevelKey, 0, MaxLevel));
    records.clientLevel->SetValue(LoadLimitedInt(SavedRecords::ClientLevelKey, 0, MaxLevel));
    records.onBoarding = LoadInt(SavedRecords::OnBoardingKey, On) == On;
    records.didUsedTrashBin = LoadInt(SavedRecords::DidUseTrashBinKey, Off) != Off;
    records.playerGoldAmount->SetValue(LoadLimitedInt(SavedRecords::PlayerGoldAmountKey, 0, MaxGold));

    records.groundGoldStack = LoadRecord<StackData>(SavedRecords::GroundGoldStackKey);
    records.chapterStatus = LoadRecord<ChapterStatus>(SavedRecords::ChapterStatusKey);
    records.playerCrewData = LoadRecord<CrewData>(SavedRecords::PlayerCrewDataKey);
    records.unlockPoint = LoadRecord<UnlockPointContainer>(SavedRecords::UnlockPointDataKey);
    records.store = LoadRecord<StoreContainer>(SavedRecords::StoreDataKey);
    records.factory = LoadRecord<FactoryContainer>(SavedRecords::FactoryDataKey);
    records.hr = LoadRecord<HRContainer>(SavedRecords::HireDataKey);
    records.crew = LoadRecord<CrewContainer>(SavedRecords::CrewDataKey);
    records.weaponGenerator = LoadRecord<WeaponGeneratorContainer>(SavedRecords::WeaponGeneratorKey);
    records.battleTrigger = LoadRecord<BattleTriggerContainer>(SavedRecords::BattleTriggerKey);
    records.stationUpgrade = LoadRecord<StationUpgradeContainer>(SavedRecords::StationUpgradeKey);
}

void SaveStore::SetAsideUnbuildablePoints(SavedRecords& records) {
    std::vector<int> taken;
    std::vector<std::shared_ptr<UnlockPointData>> kept;
    for (const auto& point : records.unlockPoint->list) {
        if (!point) continue;
        std::string reason;
        if (std::find(taken.begin(), taken.end(), point->slotID) != taken.end()) {
            reason = fmt::format("a second unlock point for slot {}", point->slotID);
        } else if (records.SlotHasStation(point->slotID)) {
            reason = fmt::format("an unlock point for slot {}, where a station stands", point->slotID);
        }
        if (reason.empty()) {
            taken.push_back(point->slotID);
            kept.push_back(point);
            continue;
        }
        Log::Error("Saved \"{}\" holds {}; it can never be bought and is kept in prefs_damaged", SavedRecords::UnlockPointDataKey,
                   reason);
        // Not counted as damage of the list itself: the rest of it was read as saved.
        _prefs.KeepDamaged(SavedRecords::UnlockPointDataKey, ToJsonText(*point), reason);
    }
    records.unlockPoint->list = std::move(kept);
}

void SaveStore::Save(const SavedRecords& records, int lockWaitMs, bool inBackground) {
    _prefs.SetInt(SavedRecords::SoundKey, AsInt(records.sound->Value()));
    _prefs.SetInt(SavedRecords::MusicKey, AsInt(records.music->Value()));
    _prefs.SetInt(SavedRecords::VibrationKey, AsInt(records.vibration->Value()));
    _prefs.SetInt(SavedRecords::PlayerLevelKey, records.playerLevel->Value());
    _prefs.SetInt(SavedRecords::ClientLevelKey, records.clientLevel->Value());
    _prefs.SetInt(SavedRecords::OnBoardingKey, AsInt(records.onBoarding));
    _prefs.SetInt(SavedRecords::DidUseTrashBinKey, AsInt(records.didUsedTrashBin));
    // Coins on their way to the player are the player's already; they count where they go.
    const auto inFlight = static_cast<long long>(records.playerGoldInFlight ? records.playerGoldInFlight->itemData.size() : 0);
    const long long gold = static_cast<long long>(records.playerGoldAmount->Value()) + inFlight;
    _prefs.SetInt(SavedRecords::PlayerGoldAmountKey, static_cast<int>(std::min<long long>(gold, MaxGold)));

    SaveRecord(SavedRecords::ChapterStatusKey, records.chapterStatus);
    SaveRecord(SavedRecords::GroundGoldStackKey, records.groundGoldStack);
    SaveRecord(SavedRecords::PlayerCrewDataKey, records.playerCrewData);
    SaveRecord(SavedRecords::UnlockPointDataKey, records.unlockPoint);
    SaveRecord(SavedRecords::StoreDataKey, records.store);
    SaveRecord(SavedRecords::FactoryDataKey, records.factory);
    SaveRecord(SavedRecords::HireDataKey, records.hr);
    SaveRecord(SavedRecords::CrewDataKey, records.crew);
    SaveRecord(SavedRecords::WeaponGeneratorKey, records.weaponGenerator);
    SaveRecord(SavedRecords::BattleTriggerKey, records.battleTrigger);
    if (!records.stationUpgrade->list.empty() || _prefs.HasKey(SavedRecords::StationUpgradeKey)) SaveRecord(SavedRecords::StationUpgradeKey, records.stationUpgrade);

    if (inBackground) {
        _prefs.SaveInBackground(lockWaitMs);
        return;
    }
    try {
        _prefs.Save(lockWaitMs);
    } catch (const PrefsError& error) {
        _saveFailure = error.what();
        throw;
    }
    _saveFailure.clear();
}

std::optional<std::string> SaveStore::CollectSave() {
    std::optional<std::string> outcome = _prefs.CollectCommit();
    if (outcome) _saveFailure = *outcome;
    return outcome;
}

}  // namespace dw
