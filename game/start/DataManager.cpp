#include "game/start/DataManager.h"

#include "game/start/SaveLimits.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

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
    DataManager::SoundKey,          DataManager::MusicKey,           DataManager::VibrationKey,
    DataManager::PlayerLevelKey,    DataManager::ClientLevelKey,     DataManager::OnBoardingKey,
    DataManager::DidUseTrashBinKey, DataManager::PlayerGoldAmountKey, DataManager::ChapterStatusKey,
    DataManager::GroundGoldStackKey, DataManager::PlayerCrewDataKey, DataManager::UnlockPointDataKey,
    DataManager::StoreDataKey,      DataManager::FactoryDataKey,     DataManager::HireDataKey,
    DataManager::CrewDataKey,       DataManager::WeaponGeneratorKey, DataManager::BattleTriggerKey,
    DataManager::StationUpgradeKey,
};

}  // namespace

DataManager::DataManager(PrefsStore& prefs) : _prefs(prefs) {}

void DataManager::Init(const std::vector<Ref<GameObject>>& crewSpawnPoints) {
    _crewSpawnPoints = crewSpawnPoints;
    _damagedAtLoad.clear();
    // A marker that is there but unreadable still says this device has a game: a first-run
    // state would overwrite every intact key at the next save.
    if (_prefs.HasKey(LoginKey) || _prefs.WasMovedAside(LoginKey)) {
        if (_prefs.KindOf(LoginKey) != PrefsStore::Kind::Int) {
            if (_prefs.KindOf(LoginKey) == PrefsStore::Kind::Text) {
                KeepAside(LoginKey, _prefs.GetString(LoginKey), "the first-run marker holds a text");
            }
            Log::Error("The saved \"{}\" marker is unreadable; the rest of the save is loaded", LoginKey);
            _prefs.SetInt(LoginKey, 0);
        }
        LoadFromPrefs();
    } else {
        // A save without its marker is still the player's: each key it holds is kept aside
        // before the new game's first save overwrites it.
        for (const char* key : GameKeys) {
            if (_prefs.HasKey(key)) {
                KeepAside(key, StoredText(_prefs, key), "replaced by a new game: the save had no \"login\" marker");
            }
        }
        // Staged only: the whole state reaches the file with the next save.
        _prefs.SetInt(LoginKey, 0);
        SetInitialData();
    }
    SetAsideUnbuildablePoints();
    BuildWorld();
}

// A text that cannot be read as its record is kept aside in the store and the record starts
// fresh, so one damaged key costs that key's progress only and the save stays loadable.
template <class T>
std::shared_ptr<T> DataManager::LoadRecord(const char* key) {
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
int DataManager::LoadInt(const char* key, int defaultValue) {
    if (_prefs.KindOf(key) == PrefsStore::Kind::Text) {
        Log::Error("Saved \"{}\" holds a text where an integer belongs; kept in prefs_damaged, taken as {}", key,
                   defaultValue);
        KeepAside(key, _prefs.GetString(key), "an integer key holding a text");
        return defaultValue;
    }
    return _prefs.GetInt(key, defaultValue);
}

void DataManager::KeepAside(const char* key, const std::string& text, const std::string& reason) {
    _prefs.KeepDamaged(key, text, reason);
    _damagedAtLoad.emplace_back(key);
}

bool DataManager::WasDamagedAtLoad(const std::string& key) const {
    return std::find(_damagedAtLoad.begin(), _damagedAtLoad.end(), key) != _damagedAtLoad.end() ||
           _prefs.WasMovedAside(key);
}

template <class T>
void DataManager::SaveRecord(const char* key, const std::shared_ptr<T>& record) {
    _prefs.SetString(key, ToJsonText(record));
}

// A value past what the game makes is brought back within it; the text as it was stays in
// prefs_damaged, so nothing of it is lost even where the clamp is wrong.
void DataManager::KeepClamped(const char* key, const std::string& stored, const std::vector<std::string>& clamps) {
    std::string reason = "clamped:";
    for (const std::string& clamp : clamps) reason += " " + clamp + ";";
    Log::Error("Saved \"{}\" holds values past what the game makes; kept in prefs_damaged and read as {}", key,
               ShortPiece(reason));
    _prefs.KeepDamaged(key, stored, reason);
}

int DataManager::LoadLimitedInt(const char* key, int min, int max) {
    const int stored = LoadInt(key, 0);
    if (stored >= min && stored <= max) return stored;
    const int clamped = std::clamp(stored, min, max);
    KeepClamped(key, std::to_string(stored), {std::string(key) + " " + std::to_string(stored) + " -> " + std::to_string(clamped)});
    return clamped;
}

void DataManager::LoadFromPrefs() {
    // Settings and onboarding are on only for a stored 1; the trash bin counts as used for
    // anything but 0.
    sound->SetValue(LoadInt(SoundKey, On) == On);
    vibration->SetValue(LoadInt(VibrationKey, On) == On);
    music->SetValue(LoadInt(MusicKey, On) == On);
    // A level past the last step or order level reads as the last: the tutorial and the stores
    // already treat it so. Gold below 0 was never owned; past MaxGold it cannot be counted.
    playerLevel->SetValue(LoadLimitedInt(PlayerLevelKey, 0, MaxLevel));
    clientLevel->SetValue(LoadLimitedInt(ClientLevelKey, 0, MaxLevel));
    onBoarding = LoadInt(OnBoardingKey, On) == On;
    didUsedTrashBin = LoadInt(DidUseTrashBinKey, Off) != Off;
    playerGoldAmount->SetValue(LoadLimitedInt(PlayerGoldAmountKey, 0, MaxGold));

    groundGoldStack = LoadRecord<StackData>(GroundGoldStackKey);
    chapterStatus = LoadRecord<ChapterStatus>(ChapterStatusKey);
    playerCrewData = LoadRecord<CrewData>(PlayerCrewDataKey);
    unlockPoint = LoadRecord<UnlockPointContainer>(UnlockPointDataKey);
    store = LoadRecord<StoreContainer>(StoreDataKey);
    factory = LoadRecord<FactoryContainer>(FactoryDataKey);
    hr = LoadRecord<HRContainer>(HireDataKey);
    crew = LoadRecord<CrewContainer>(CrewDataKey);
    weaponGenerator = LoadRecord<WeaponGeneratorContainer>(WeaponGeneratorKey);
    battleTrigger = LoadRecord<BattleTriggerContainer>(BattleTriggerKey);
    stationUpgrade = LoadRecord<StationUpgradeContainer>(StationUpgradeKey);
}

void DataManager::RefillFirstCoins() {
    // The first station is offered once the player holds the first start's floor coins. Before
    // any station there is no other gold to earn, so a save at that step with fewer (edited or
    // damaged) gets the missing coins back on the floor.
    if (playerLevel->Value() != 0) return;
    if (!store->list.empty() || !factory->list.empty() || !hr->list.empty() || !weaponGenerator->list.empty() ||
        !battleTrigger->list.empty()) {
        return;
    }
    const auto& floor = groundGoldStack->itemData;
    const long long onFloor = std::count_if(floor.begin(), floor.end(), [](const auto& item) { return item && item->type == "Gold"; });
    const long long missing = InitialGroundGold - playerGoldAmount->Value() - onFloor;
    if (missing <= 0) return;
    Log::Warn("The save holds {} gold and {} floor coins before the first station; {} coins are put back on the floor",
              playerGoldAmount->Value(), onFloor, missing);
    for (long long i = 0; i < missing; ++i) {
        auto coin = std::make_shared<StackItemData>();
        coin->type = "Gold";
        groundGoldStack->itemData.push_back(std::move(coin));
    }
}

void DataManager::SaveToPrefs(int lockWaitMs, bool wait) {
    _prefs.SetInt(SoundKey, AsInt(sound->Value()));
    _prefs.SetInt(MusicKey, AsInt(music->Value()));
    _prefs.SetInt(VibrationKey, AsInt(vibration->Value()));
    _prefs.SetInt(PlayerLevelKey, playerLevel->Value());
    _prefs.SetInt(ClientLevelKey, clientLevel->Value());
    _prefs.SetInt(OnBoardingKey, AsInt(onBoarding));
    _prefs.SetInt(DidUseTrashBinKey, AsInt(didUsedTrashBin));
    // Coins on their way to the player are the player's already; they count where they go.
    const auto inFlight = static_cast<long long>(playerGoldInFlight ? playerGoldInFlight->itemData.size() : 0);
    const long long gold = static_cast<long long>(playerGoldAmount->Value()) + inFlight;
    _prefs.SetInt(PlayerGoldAmountKey, static_cast<int>(std::min<long long>(gold, MaxGold)));

    SaveRecord(ChapterStatusKey, chapterStatus);
    SaveRecord(GroundGoldStackKey, groundGoldStack);
    SaveRecord(PlayerCrewDataKey, playerCrewData);
    SaveRecord(UnlockPointDataKey, unlockPoint);
    SaveRecord(StoreDataKey, store);
    SaveRecord(FactoryDataKey, factory);
    SaveRecord(HireDataKey, hr);
    SaveRecord(CrewDataKey, crew);
    SaveRecord(WeaponGeneratorKey, weaponGenerator);
    SaveRecord(BattleTriggerKey, battleTrigger);
    if (!stationUpgrade->list.empty() || _prefs.HasKey(StationUpgradeKey)) SaveRecord(StationUpgradeKey, stationUpgrade);

    if (commitInBackground && !wait) {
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

std::optional<std::string> DataManager::CollectSave() {
    std::optional<std::string> outcome = _prefs.CollectCommit();
    if (outcome) _saveFailure = *outcome;
    return outcome;
}

void DataManager::SetInitialData() {
    vibration->SetValue(true);
    sound->SetValue(true);
    music->SetValue(true);

    playerLevel->SetValue(0);
    clientLevel->SetValue(0);
    playerGoldAmount->SetValue(0);
    playerGoldAmount->SetResetValue(0);

    onBoarding = true;
    didUsedTrashBin = false;

    playerCrewData = std::make_shared<CrewData>();

    groundGoldStack->itemData.clear();
    unlockPoint->list.clear();
    battleTrigger->list.clear();
    store->list.clear();
    factory->list.clear();
    hr->list.clear();
    crew->list.clear();
    weaponGenerator->list.clear();
    stationUpgrade->list.clear();

    chapterStatus->chapterNumber = 1;
    chapterStatus->isCompleted = false;
    chapterStatus->enemyRaftData.clear();
    chapterStatus->enemyDefeatStatuses.assign(InitialEnemyPlaces, false);

    for (int i = 0; i < InitialGroundGold; ++i) {
        auto coin = std::make_shared<StackItemData>();
        coin->type = "Gold";
        coin->received = false;
        coin->collectableFromGround = false;
        groundGoldStack->itemData.push_back(coin);
    }

    unlockPointHolder.SetPointsToDefault();
}

}  // namespace dw
