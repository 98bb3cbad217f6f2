/*
 * Loads the player's match profile from the preference store into shared records, and writes it
 * back after each change. Awake restores the match count first and then the user, experience and
 * league, because loading ends in a save that writes all four values again. A record that is
 * missing or unreadable is replaced by a fresh one without disturbing the others. After that, a
 * submitted name, gained experience or a finished match changes the shared records in place and
 * ends in SaveUser, which stages the whole profile and flushes it once.
 */
#include "game/match/UserManager.h"

#include "game/match/StoredText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"
#include "platform/prefs/PrefsStore.h"

#include <algorithm>
#include <climits>

namespace dw {
namespace {

constexpr int MaximumDepth = 2;  // the records are flat objects

// Values beyond the int range stop at its nearest end: INT_MAX + 5 gives INT_MAX instead of
// wrapping to a negative number.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Fills a local record and returns it whole, so a StoredTextError halfway through leaves the
// caller's record untouched. The other two readers work the same way.
UserModel ReadUser(const std::string& text) {
    const Json json = StoredText::Parse(text, UserManager::MaximumTextBytes, MaximumDepth);
    StoredText::RequireObject(json, "the user");
    UserModel user;
    user.id = StoredText::String(json, "id", UserManager::MaximumFieldBytes);
    user.name = StoredText::String(json, "name", UserManager::MaximumFieldBytes);
    return user;
}

ExperienceModel ReadExperience(const std::string& text) {
    const Json json = StoredText::Parse(text, UserManager::MaximumTextBytes, MaximumDepth);
    StoredText::RequireObject(json, "the experience");
    ExperienceModel experience;
    // Levels start at 1 because AddExperience passes no level below that; a stored 0 would never
    // advance.
    experience.level = StoredText::Int(json, "level", 1, UserManager::MaximumLevel);
    experience.exp = StoredText::Int(json, "exp", 0, INT_MAX);
    return experience;
}

LeagueModel ReadLeague(const std::string& text) {
    const Json json = StoredText::Parse(text, UserManager::MaximumTextBytes, MaximumDepth);
    StoredText::RequireObject(json, "the league");
    LeagueModel league;
    // The whole int range is accepted, since IncrementCup takes any sign and the total may be
    // negative.
    league.cups = StoredText::Int(json, "cups", INT_MIN, INT_MAX);
    return league;
}

}  // namespace

void UserManager::Awake() {
    if (!prefs || !matchCountVariable || !experienceModel || !leagueModel || !userModel) {
        Log::Error("UserManager on \"{}\" needs its store and its four profile variables", gameObject().name);
        return;
    }
    if (sceneLoader) sceneLoader->DontDestroyOnLoad(gameObject());
    int matches = prefs->GetInt(MatchCountKey, 0);
    if (matches < 0) {
        Log::Warn("Stored \"{}\" is {}; counting 0 finished matches", MatchCountKey, matches);
        matches = 0;
    }
    // Must come before GetUserData: its closing save writes this variable's value back, so the
    // stored count would otherwise be overwritten by whatever the variable held at start.
    matchCountVariable->SetValue(matches);
    GetUserData();
    // Connected after loading, so a submitted name is saved together with the loaded records.
    if (nameSubmitEvent) _submitConnection = nameSubmitEvent->Connect([this] { OnSubmitName(); });
}

// The connected lambda holds a bare this, so the connection must not outlive the component.
void UserManager::OnDestroy() { _submitConnection.Disconnect(); }

// The event carries no name; what gets saved is the name userModel holds at this moment.
void UserManager::OnSubmitName() { SaveUser(); }

std::string UserManager::StoredTextOf(const char* key) const {
    // A key holding an integer (a hand edit) is given in decimal, to be kept aside like any text.
    const int first = prefs->GetInt(key, 0);
    // A key that holds no integer answers with the default, so the two calls differ (0 and 1) and
    // the text is read instead. A stored 7 answers 7 both times and becomes "7".
    if (first == prefs->GetInt(key, 1)) return std::to_string(first);
    return prefs->GetString(key);
}

void UserManager::KeepAside(const char* key, const std::string& text, const std::string& reason) {
    Log::Error("Saved \"{}\" cannot be read ({}); kept in prefs_damaged, starting it fresh", key, reason);
    try {
        // Failing to keep the damaged text is only logged, so the profile still starts.
        prefs->KeepDamaged(key, text, reason);
    } catch (const PrefsError& e) {
        Log::Error("The damaged \"{}\" could not be kept aside: {}", key, e.what());
    }
}

void UserManager::GetUserData() {
    // The default is one above the current version, so a version key that holds no integer counts
    // as a mismatch.
    if (!prefs->HasKey(ModelVersionKey) || prefs->GetInt(ModelVersionKey, ModelVersion + 1) != ModelVersion) {
        CreateUserData();
        return;
    }
    // The three records are always written together; one that cannot be read (damaged storage)
    // is kept aside and starts fresh, and the others keep what they hold.
    bool userFresh = false;
    // Returns true only when the record was filled. A missing key and an unreadable text both give
    // false, and the caller then chooses the fresh value.
    auto read = [&](const char* key, auto reader, auto& record) {
        if (!prefs->HasKey(key)) {
            Log::Error("Saved \"{}\" is missing beside model version {}; starting it fresh", key, ModelVersion);
            return false;
        }
        const std::string text = StoredTextOf(key);
        try {
            record = reader(text);
            return true;
        } catch (const StoredTextError& e) {
            KeepAside(key, text, e.what());
            return false;
        }
    };
    UserModel user;
    if (read(UserKey, ReadUser, user)) {
        userModel->id = user.id;
        userModel->name = user.name;
    } else {
        userFresh = true;
    }
    ExperienceModel experience;
    if (read(ExperienceKey, ReadExperience, experience)) {
        experienceModel->exp = experience.exp;
        experienceModel->level = experience.level;
    } else {
        *experienceModel = ExperienceModel{};
    }
    LeagueModel league;
    if (read(LeagueKey, ReadLeague, league)) {
        leagueModel->cups = league.cups;
    } else {
        *leagueModel = LeagueModel{};
    }
    // Left until experience and league are settled, because CreateUserData saves all the records;
    // called earlier, it would overwrite those two with values not yet loaded.
    if (userFresh) {
        CreateUserData();
        return;
    }
    SaveUser();
}

// Replaces only the name and id; experience and league are saved as they stand in the shared
// records. A draw of 15 gives the name "Player1015".
void UserManager::CreateUserData() {
    userModel->name = "Player" + std::to_string(Random::Range(15, 500) + 1000);
    userModel->id = deviceUniqueIdentifier;
    SaveUser();
}

void UserManager::SaveUser() {
    if (!prefs) return;
    prefs->SetInt(MatchCountKey, matchCountVariable->Value());
    prefs->SetInt(ModelVersionKey, ModelVersion);
    prefs->SetString(UserKey, ToJsonText(*userModel));
    prefs->SetString(LeagueKey, ToJsonText(*leagueModel));
    prefs->SetString(ExperienceKey, ToJsonText(*experienceModel));
    try {
        prefs->Save();
    } catch (const PrefsError& e) {
        // Nothing clears this flag, so it tells whether any save has failed during this
        // component's life.
        _saveFailed = true;
        Log::Error("The match profile could not be saved: {}", e.what());
    }
}

// Spends points level by level and keeps the remainder. Level 1 with 50 points gaining 300 has
// 350: 100 pass level 1, 200 pass level 2, and it ends at level 3 with 50, short of the 300 needed
// next.
void UserManager::AddExperience(ExperienceModel& model, int exp) {
    // In 64 bits: a stored record at the edge of the range must not overflow on the way.
    int64_t points = static_cast<int64_t>(model.exp) + exp;
    int64_t level = model.level;
    // Below level 1 the price would be zero or negative, so passing a level would cost nothing or
    // even add points; such a level is left as it is.
    while (level >= 1 && points >= level * 100) {
        points -= level * 100;
        ++level;
    }
    model.exp = ClampToInt(points);
    model.level = ClampToInt(level);
}

void UserManager::IncrementExp(int exp) {
    AddExperience(*experienceModel, exp);
    SaveUser();
}

// Both values change before the single save, so the stored cups and match count belong to the same
// match.
void UserManager::IncrementCup(int cups) {
    leagueModel->cups = ClampToInt(static_cast<int64_t>(leagueModel->cups) + cups);
    matchCountVariable->SetValue(ClampToInt(static_cast<int64_t>(matchCountVariable->Value()) + 1));
    SaveUser();
}

}  // namespace dw
