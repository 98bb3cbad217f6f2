#pragma once

#include "game/match/ProfileRecords.h"
#include "platform/core/Component.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <memory>
#include <string>

namespace dw {

class PrefsStore;
class SceneLoader;

// The match screens' profile store: loads the profile at start (or makes a new one), keeps it in
// the shared records, and writes it back whenever it changes. Lives from the first scene to the
// end of the application.
//
// The user, experience and league records are shared by every match screen and changed in place
// only, so they raise no changed event; the match count is an observable integer.
class UserManager : public Component {
public:
    static constexpr int ModelVersion = 4;
    static constexpr const char* MatchCountKey = "match_count";
    static constexpr const char* ModelVersionKey = "model_version";
    static constexpr const char* UserKey = "user";
    static constexpr const char* LeagueKey = "league";
    static constexpr const char* ExperienceKey = "experience";
    // Hostile bounds on what is read back.
    static constexpr int MaximumLevel = 1'000'000;
    static constexpr size_t MaximumTextBytes = 4096;   // bytes of one stored record
    static constexpr size_t MaximumFieldBytes = 1024;  // bytes of a stored id or name

    std::shared_ptr<IntVariable> matchCountVariable;
    std::shared_ptr<ExperienceModel> experienceModel;
    std::shared_ptr<LeagueModel> leagueModel;
    std::shared_ptr<UserModel> userModel;
    std::shared_ptr<GameEvent<>> nameSubmitEvent;  // raised when the player submits a name

    PrefsStore* prefs = nullptr;
    SceneLoader* sceneLoader = nullptr;  // keeps this object across scene loads
    std::string deviceUniqueIdentifier;

    void Awake() override;
    void OnDestroy() override;

    // Connected to nameSubmitEvent.
    void OnSubmitName();
    // Writes the profile and flushes the store. A store that cannot be written is logged and
    // remembered (HasSaveFailed); what was staged stays for the next save.
    void SaveUser();
    void IncrementExp(int exp);
    // Adds cups (any sign) and counts one finished match; the only place that counts one.
    void IncrementCup(int cups);

    // Adds experience and passes levels: leaving level L takes 100 × L points.
    static void AddExperience(ExperienceModel& model, int exp);
    static int64_t ExperienceToLeave(int level) { return static_cast<int64_t>(level) * 100; }

    bool HasSaveFailed() const { return _saveFailed; }

private:
    void GetUserData();
    void CreateUserData();
    // The stored text of a key as text, or empty when absent.
    std::string StoredTextOf(const char* key) const;
    void KeepAside(const char* key, const std::string& text, const std::string& reason);

    Connection _submitConnection;
    bool _saveFailed = false;
};

}  // namespace dw
