#include "app/Commands.h"
#include "app/OutputPaths.h"
#include "app/StartErrors.h"
#include "app/SoundOutput.h"

#include "game/autoplay/AutoPlayer.h"
#include "game/content/RaftGame.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "platform/json/DataFile.h"
#include "platform/json/JsonRecord.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/DataPaths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace dw::app {

namespace {
constexpr double ProgressEverySeconds = 60;  // s of game time between two progress lines
constexpr double LongRunSeconds = 120;       // runs longer than this print progress lines
}  // namespace

uint64_t WindowSeed(const CommonOptions& common) {
    if (common.seed) return *common.seed;
    std::random_device source;
    const uint64_t seed = (static_cast<uint64_t>(source()) << 32) ^ source();
    // On stdout whatever the log level: a player who wants this game again needs the number.
    std::printf("seed: %llu (drawn; --seed %llu plays this game again)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    return seed;
}

RaftGameOptions MakeGameOptions(const CommonOptions& common) {
    RaftGameOptions options;
    options.saveDirectory = ResolveSaveDirectory(common.dataDir);
    options.seed = HeadlessSeed(common);
    options.ads = common.ads == "none" ? AdsMode::None : common.ads == "fail" ? AdsMode::Fail : AdsMode::Shown;
    options.samples = common.samples;
    return options;
}

namespace {

// What a save made now keeps, as one JSON line: the gold the player owns wherever it is, the
// stations standing, the crew, the generators' levels, the stations' upgrades. scripts/killtest compares it with the
// save found after a kill.
std::string SaveStateLine(RaftGame& game) {
    const DataManager& data = game.Data();
    long long owed = 0, piles = 0, paid = 0;
    for (const auto& store : data.store->list) {
        piles += static_cast<long long>(store->stack.itemData.size());
        for (const auto& client : store->clients) {
            const bool served = std::all_of(client->orderList.begin(), client->orderList.end(),
                                            [](const Product& product) { return product.amount <= 0; });
            if (served) owed += client->paymentGold;
        }
    }
    for (const auto& point : data.unlockPoint->list) paid += point->paidAmount;
    Json slots = Json::array();
    auto addSlots = [&slots](const auto& list) {
        for (const auto& record : list) slots.push_back(record->slotID);
    };
    addSlots(data.store->list);
    addSlots(data.factory->list);
    addSlots(data.hr->list);
    addSlots(data.weaponGenerator->list);
    addSlots(data.battleTrigger->list);
    Json offers = Json::array();  // what is still to pay on each crew member offered
    for (const auto& platform : data.hr->list) {
        for (const auto& offer : platform->crews) offers.push_back(offer->payment);
    }
    Json generators = Json::array();
    for (const auto& generator : data.weaponGenerator->list) generators.push_back({generator->level, generator->unlockGoldAmount});
    Json upgrades = Json::array();  // each station's tiers bought and gold still missing for the next
    for (const auto& upgrade : data.stationUpgrade->list) {
        upgrades.push_back({upgrade->key, upgrade->level, upgrade->unlockGoldAmount});
    }
    Json line = {{"t", game.GetScene().GetTime().time},
                 {"step", data.playerLevel->Value()},
                 {"gold", static_cast<long long>(data.playerGoldAmount->Value()) +
                              static_cast<long long>(data.playerGoldInFlight->itemData.size())},
                 {"floor", data.groundGoldStack->itemData.size()},
                 {"piles", piles},
                 {"owed", owed},
                 {"paid", paid},
                 {"slots", slots},
                 {"crew", data.crew->list.size()},
                 {"offers", offers},
                 {"generators", generators},
                 {"upgrades", upgrades}};
    return line.dump();
}

// The headless runner's part of the game's frame: the autoplay demo's hands, when it plays.
class SimFront final : public FrontEnd {
public:
    explicit SimFront(AutoPlayer* brain) : _brain(brain) {}
    void TakeInput() override {
        if (_brain) _brain->Steer();
    }

private:
    AutoPlayer* _brain;
};

}  // namespace

// The raft game without a window: whole frames of 1/60 s until the time is up, then the scene
// ends (which saves) and one summary line tells how it went.
int RunSim(const CommonOptions& common, const SimOptions& sim) {
    std::string error;
    if (!CheckOutputs({{"--cue-log", sim.cueLog}, {"--audio-out", sim.audioOut}}, ResolveSaveDirectory(common.dataDir),
                      DataDirectory(), error)) {
        std::fprintf(stderr, "driftwood: %s\n", error.c_str());
        return ExitUsage;
    }
    // Headless, sound goes nowhere unless it is mixed into a file: no audio device is opened.
    SoundOutput sound;
    if (!sound.Open(sim.audioOut, false, sim.cueLog, error)) {
        std::fprintf(stderr, "driftwood: %s\n", error.c_str());
        return ExitFailure;
    }
    RaftGameOptions options = MakeGameOptions(common);
    options.defaultSamplesFor = "headless";
    options.cueLog = sound.Cues();
    const auto wallStart = std::chrono::steady_clock::now();
    return ReportingStartErrors([&]() -> int {
        RaftGame game(options);
        std::optional<AutoPlayer> brain;
        if (sim.autoplay) brain.emplace(game.GetScene(), &game.Publishing(), game.Fighters());

        // Gold that reached the counter: what clients paid, plus the floor coins.
        long long earned = 0;
        Connection earnings = game.Data().playerGoldAmount->changedWithHistory.Connect([&](int now, int before) {
            if (now > before) earned += now - before;
        });

        const auto frames = static_cast<long long>(sim.seconds / RaftGame::FrameTime + 0.5);
        const long long framesPerState =
            sim.stateEvery > 0 ? std::max(1LL, static_cast<long long>(sim.stateEvery / RaftGame::FrameTime + 0.5)) : 0;
        const long long framesPerProgress = static_cast<long long>(ProgressEverySeconds / RaftGame::FrameTime + 0.5);
        const bool showProgress = sim.seconds > LongRunSeconds;
        SimFront front(brain ? &*brain : nullptr);
        for (long long frame = 1; frame <= frames; ++frame) {
            game.Frame(RaftGame::FrameTime, front);
            if (framesPerState > 0 && frame % framesPerState == 0) {
                std::printf("state %s\n", SaveStateLine(game).c_str());
                std::fflush(stdout);
            }
            if (showProgress && frame % framesPerProgress == 0) {
                std::printf("[%6.0f s] tutorial step %d, gold %d, earned %lld, stations %d, crew %zu, chapter %d%s%s\n",
                            game.GetScene().GetTime().time, game.Data().playerLevel->Value(),
                            game.Data().playerGoldAmount->Value(), earned, game.StationCount(),
                            game.Data().crew->list.size(), game.Data().chapterStatus->chapterNumber,
                            brain ? ", " : "", brain ? brain->Goal().c_str() : "");
                std::fflush(stdout);
            }
        }
        const double simulated = game.GetScene().GetTime().time;
        const int gold = game.Data().playerGoldAmount->Value();
        const int step = game.Data().playerLevel->Value();
        const int stations = game.StationCount();
        const size_t floorCoins = game.GroundStack() ? game.GroundStack()->data->itemData.size() : 0;
        earnings.Disconnect();
        game.End();
        const bool soundWritten = sound.Finish(error);

        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double speed = wall > 0 ? simulated / wall : 0;
        // The last line tells whether the run was kept: a save that failed is never called saved.
        const std::string& saveFailure = game.Data().SaveFailure();
        const std::string saved = saveFailure.empty() ? "saved to " + options.saveDirectory.string() : "NOT SAVED";
        std::printf("sim: %.1f s simulated in %lld frames, %.3f s wall, %.0f simulated s per wall s; "
                    "tutorial step %d, gold %d, earned %lld, stations %d, floor coins %zu; %s\n",
                    simulated, frames, wall, speed, step, gold, earned, stations, floorCoins, saved.c_str());
        if (!soundWritten) {
            std::fprintf(stderr, "driftwood: %s\n", error.c_str());
            return ExitFailure;
        }
        if (const std::string written = sound.Summary(); !written.empty()) std::printf("sim: %s\n", written.c_str());
        if (!saveFailure.empty()) {
            std::printf("sim: the game was NOT SAVED to %s: %s\n", options.saveDirectory.c_str(), saveFailure.c_str());
        }
        std::fflush(stdout);
        return saveFailure.empty() ? ExitOk : ExitFailure;
    });
}

// The headless demo is something to watch, not the player's game: unless --data-dir names a
// save, it plays on a scratch directory that is removed when it ends.
int RunHeadlessDemo(const CommonOptions& common, const SimOptions& demo) {
    if (common.dataDir) return RunSim(common, demo);
    // $TMPDIR naming no folder (or one it cannot look at) falls back to /tmp; nothing here throws.
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) temporary = "/tmp";
    std::string pattern = (temporary / "driftwood-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "driftwood: cannot make a scratch directory for the demo in %s\n", temporary.c_str());
        return ExitFailure;
    }
    CommonOptions scratch = common;
    scratch.dataDir = pattern;
    std::printf("driftwood: the demo plays on a scratch save in %s, removed when it ends\n", pattern.c_str());
    const int code = RunSim(scratch, demo);
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return code;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int RunDemoInsteadOfWindow(const CommonOptions& common, const SimOptions& sim, const std::string& why) {
    SimOptions demo = sim;
    demo.autoplay = true;
    std::printf("driftwood: %s; running the autoplay demo headless for %.0f s\n", why.c_str(), demo.seconds);
    return RunHeadlessDemo(common, demo);
}

}  // namespace dw::app
