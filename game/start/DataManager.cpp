#include "game/start/DataManager.h"

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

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

void DataManager::LoadFromPrefs() {
    // Settings and onboarding are on only for a stored 1; the trash bin counts as used for
    // anything but 0.
    sound->SetValue(_prefs.GetInt(SoundKey, On) == On);
    vibration->SetValue(_prefs.GetInt(VibrationKey, On) == On);
    music->SetValue(_prefs.GetInt(MusicKey, On) == On);
    playerLevel->SetValue(_prefs.GetInt(PlayerLevelKey, 0));
    clientLevel->SetValue(_prefs.GetInt(ClientLevelKey, 0));
    onBoarding = _prefs.GetInt(OnBoardingKey, On) == On;
    didUsedTrashBin = _prefs.GetInt(DidUseTrashBinKey, Off) != Off;
    playerGoldAmount->SetValue(_prefs.GetInt(PlayerGoldAmountKey, 0));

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
