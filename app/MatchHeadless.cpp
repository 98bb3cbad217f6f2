/*
 * Plays a requested number of matches without a window and turns the outcome into an exit code.
 * Play builds the game and an autoplayer on the game's scene, then alternates one steering step
 * with one fixed-length game frame until the autoplayer is done or a game-time limit runs out.
 * Results are printed from a callback as they come in, and the closing checks decide between
 * failure and success.
 */
#include "app/Commands.h"
#include "app/StartErrors.h"

#include "game/autoplay/MatchAutoPlayer.h"
#include "game/content/MatchGame.h"
#include "game/match/UserManager.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/DataPaths.h"

#include <cstdio>

namespace dw::app {
namespace {

constexpr double SpareSecondsPerMatch = 90;  // s of game time a match may take beyond its length

void PrintResult(const MatchReport& report, const MatchGame& game) {
    const MatchProfile& profile = game.Profile();
    std::printf("match %d: %s %d-%d against \"%s\", ended by %s\n", report.number, ToString(report.result),
                report.blueScore, report.redScore, report.opponent.c_str(),
                report.endedByButton ? "the end button" : "time-up");
    std::printf("  profile: \"%s\", level %d, exp %d/%lld, cups %d, matches %d\n", profile.user->name.c_str(),
                profile.experience->level, profile.experience->exp,
                static_cast<long long>(UserManager::ExperienceToLeave(profile.experience->level)),
                profile.league->cups, profile.matchCount->Value());
    std::fflush(stdout);
}

int Play(const CommonOptions& common, const MatchCommandOptions& match) {
    MatchGameOptions options;
    options.saveDirectory = ResolveSaveDirectory(common.dataDir);
    options.seed = HeadlessSeed(common);
    options.openLinks = false;  // nobody to read a browser
    MatchGame game(options);
    // Declared after the game whose scene it is given, so it is destroyed before it.
    MatchAutoPlayer brain(game.GetScene(), match.matches);
    brain.onResult = [&](const MatchReport& report) { PrintResult(report, game); };
    // Bounds a run that gets stuck, with one spare share on top for what surrounds the matches.
    // For 3 matches of 120 s: 3 * (120 + 90) + 90 = 720 s of game time.
    const double limit = match.matches * (game.Settings().MatchTime + SpareSecondsPerMatch) + SpareSecondsPerMatch;
    while (!brain.IsDone() && game.GetScene().GetTime().time < limit) {
        brain.Steer();
        game.Frame(MatchGame::FrameTime);
    }
    const bool saveFailed = game.Users() && game.Users()->HasSaveFailed();
    const double simulated = game.GetScene().GetTime().time;
    game.End();
    // Tested before the save, so a run that is both stuck and unsaved reports only being stuck.
    if (!brain.IsDone()) {
        std::fprintf(stderr, "driftwood: the autoplay got stuck %s after %d of %d matches\n", brain.Doing().c_str(),
                     brain.MatchesPlayed(), match.matches);
        return ExitFailure;
    }
    if (saveFailed) {
        std::fprintf(stderr, "driftwood: the match profile could not be saved in %s\n", options.saveDirectory.c_str());
        return ExitFailure;
    }
    std::printf("match: %d matches played in %.1f s of game time; saved to %s\n", brain.MatchesPlayed(), simulated,
                options.saveDirectory.c_str());
    return ExitOk;
}

}  // namespace

// The headless twin: first launch, terms, name, and the matches, through the same buttons.
int RunMatchHeadless(const CommonOptions& common, const MatchCommandOptions& match) {
    return ReportingStartErrors([&]() -> int { return Play(common, match); });
}

}  // namespace dw::app
