#pragma once

#include "game/content/MatchTuning.h"
#include "game/match/ProfileRecords.h"
#include "game/start/GameSettings.h"
#include "platform/observable/Event.h"
#include "platform/observable/Variable.h"

#include <functional>
#include <memory>
#include <string>

namespace dw {

class ExternalLinks;
class PrefsStore;
class Scene;
class SceneLoader;
class TemplateRegistry;

// The profile variables and the name-submitted event, shared by every match screen.
struct MatchProfile {
    std::shared_ptr<IntVariable> matchCount = MakeVariable<int>("matchCount", 0);
    std::shared_ptr<UserModel> user = std::make_shared<UserModel>();
    std::shared_ptr<ExperienceModel> experience = std::make_shared<ExperienceModel>();
    std::shared_ptr<LeagueModel> league = std::make_shared<LeagueModel>();
    std::shared_ptr<GameEvent<>> nameSubmitted = std::make_shared<GameEvent<>>("nameSubmitted");
};

// What the match scenes are built with.
struct MatchContext {
    PrefsStore* prefs = nullptr;
    SceneLoader* loader = nullptr;
    ExternalLinks* links = nullptr;
    const MatchProfile* profile = nullptr;
    const MatchTuning* tuning = nullptr;
    const GameSettings* settings = nullptr;
    std::string deviceId;
    std::function<bool(char32_t)> canDraw;  // the window's fonts; none headless
    std::function<void(const std::string&)> copyText;  // the window's clipboard; none headless
};

// The scenes by name: the first scene (profile store and login), the lobby and the match.
namespace MatchScenes {
constexpr const char* Login = "Login";
constexpr const char* Lobby = "Lobby";
constexpr const char* Game = "Game";
// Canvas units of every match screen; they are scaled to fit the window whole.
constexpr float ReferenceWidth = 2560.0f;
constexpr float ReferenceHeight = 1440.0f;

void BuildLogin(Scene& scene, const MatchContext& context);
void BuildLobby(Scene& scene, const MatchContext& context);
void BuildGame(Scene& scene, const MatchContext& context);
// The flying "+N", the leaderboard rows and the rank icons.
void RegisterTemplates(TemplateRegistry& templates);
}  // namespace MatchScenes

}  // namespace dw
