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
    // GetInt answers its default for a text; a key for which two defaults give the same
    // answer holds that integer.
    const int first = prefs.GetInt(key, 0);
    if (first == prefs.GetInt(key, 1)) return std::to_string(first);
    return prefs.GetString(key);
}

}  // namespace

DataManager::DataManager(PrefsStore& prefs) : _prefs(prefs) {}

void DataManager::Init(const std::vector<Ref<GameObject>>& crewSpawnPoints) {
    _crewSpawnPoints = crewSpawnPoints;
    if (_prefs.HasKey(LoginKey)) {
        LoadFromPrefs();
    } else {
        // Staged only: the whole state reaches the file with the next save.
        _prefs.SetInt(LoginKey, 0);
        SetInitialData();
    }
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
        _prefs.KeepDamaged(key, text, error.what());
        *record = T{};
    }
    return record;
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
    const int stored = _prefs.GetInt(key, 0);
    if (stored >= min && stored <= max) return stored;
    const int clamped = std::clamp(stored, min, max);
    KeepClamped(key, std::to_string(stored), {std::string(key) + " " + std::to_string(stored) + " -> " + std::to_string(clamped)});
    return clamped;
}

void DataManager::LoadFromPrefs() {
    // Settings and onboarding are on only for a stored 1; the trash bin counts as used for
    // anything but 0.
    sound->SetValue(_prefs.GetInt(SoundKey, On) == On);
    vibration->SetValue(_prefs.GetInt(VibrationKey, On) == On);
    music->SetValue(_prefs.GetInt(MusicKey, On) == On);
    // A level past the last step or order level reads as the last: the tutorial and the stores
    // already treat it so. Gold below 0 was never owned; past MaxGold it cannot be counted.
    playerLevel->SetValue(LoadLimitedInt(PlayerLevelKey, 0, MaxLevel));
    clientLevel->SetValue(LoadLimitedInt(ClientLevelKey, 0, MaxLevel));
    onBoarding = _prefs.GetInt(OnBoardingKey, On) == On;
    didUsedTrashBin = _prefs.GetInt(DidUseTrashBinKey, Off) != Off;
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
}

void DataManager::SaveToPrefs() {
    _prefs.SetInt(SoundKey, AsInt(sound->Value()));
    _prefs.SetInt(MusicKey, AsInt(music->Value()));
    _prefs.SetInt(VibrationKey, AsInt(vibration->Value()));
    _prefs.SetInt(PlayerLevelKey, playerLevel->Value());
    _prefs.SetInt(ClientLevelKey, clientLevel->Value());
    _prefs.SetInt(OnBoardingKey, AsInt(onBoarding));
    _prefs.SetInt(DidUseTrashBinKey, AsInt(didUsedTrashBin));
    _prefs.SetInt(PlayerGoldAmountKey, playerGoldAmount->Value());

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

    _prefs.Save();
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
