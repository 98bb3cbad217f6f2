#pragma once

#include "game/autoplay/AutoPlayer.h"
#include "game/content/RaftGame.h"
#include "tests/support/TempDir.h"

#include <filesystem>

namespace dw::bench {

constexpr double LateGameSeconds = 3600;  // s of autoplay that make the late-game save

// The directory of a save made the way `sim --autoplay --seconds 3600` makes it: every station
// built, a crew farming. Played once per run of the benchmarks, on first use.
inline const std::filesystem::path& LateGameSaveDirectory() {
    static const test::TempDir directory;
    static const bool made = [] {
        RaftGameOptions options;
        options.saveDirectory = directory.Path();
        RaftGame game(options);
        AutoPlayer brain(game.GetScene(), &game.Publishing());
        const auto frames = static_cast<long long>(LateGameSeconds / RaftGame::FrameTime + 0.5);
        for (long long frame = 0; frame < frames; ++frame) {
            brain.Steer();
            game.Frame(RaftGame::FrameTime);
        }
        game.End();  // saves
        return true;
    }();
    (void)made;
    return directory.Path();
}

// A copy of the late-game save in `target`, so a benchmark can play on without changing it.
inline void CopyLateGameSave(const std::filesystem::path& target) {
    std::filesystem::copy(LateGameSaveDirectory(), target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace dw::bench
