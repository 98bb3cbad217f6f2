#include "app/Commands.h"

#include "game/content/RaftGame.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "platform/core/Log.h"
#include "platform/json/DataFile.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/DataPaths.h"

#include <chrono>
#include <cstdio>

namespace dw::app {

// The raft game without a window: whole frames of 1/60 s until the time is up, then the scene
// ends (which saves) and one summary line tells how it went.
int RunSim(const CommonOptions& common, const SimOptions& sim) {
    const auto saveDir = ResolveSaveDirectory(common.dataDir);
    const auto wallStart = std::chrono::steady_clock::now();
    try {
        RaftGameOptions options;
        options.saveDirectory = saveDir;
        options.seed = common.seed;
        RaftGame game(options);
        game.RunSeconds(sim.seconds);
        const double simulated = game.GetScene().GetTime().time;
        const long long frames = game.GetScene().GetTime().frameCount;
        const int gold = game.Data().playerGoldAmount->Value();
        const size_t floorCoins = game.GroundStack() ? game.GroundStack()->data->itemData.size() : 0;
        game.End();

        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const double speed = wall > 0 ? simulated / wall : 0;
        std::printf("sim: %.1f s simulated in %lld frames, %.3f s wall, %.0f simulated s per wall s; "
                    "gold %d, floor coins %zu; saved to %s\n",
                    simulated, frames, wall, speed, gold, floorCoins, saveDir.c_str());
        return ExitOk;
    } catch (const DataError& e) {
        std::fprintf(stderr, "driftwood: broken designer data: %s\n", e.what());
        return ExitUsage;
    } catch (const PrefsError& e) {
        std::fprintf(stderr, "driftwood: %s\n", e.what());
        return ExitFailure;
    }
}

}  // namespace dw::app
