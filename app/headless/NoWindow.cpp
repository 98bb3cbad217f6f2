// The window's commands in driftwood-headless, which links no SDL, GL or ImGui so that a
// headless run starts without loading them: `play` says where the window is, and no command
// runs the autoplay demo headless, as driftwood itself does without a display.

#include "app/Commands.h"

#include <cstdio>

namespace dw::app {

int RunPlay(const CommonOptions& /*common*/, const PlayOptions& /*play*/) {
    std::fprintf(stderr, "driftwood-headless: cannot play in a window: this executable has none; run driftwood play\n");
    return ExitFailure;
}

int RunMatch(const CommonOptions& common, const MatchCommandOptions& match) {
    if (IsHeadlessMatch(match)) return RunMatchHeadless(common, match);
    std::fprintf(stderr, "driftwood-headless: the match screens need a window: run driftwood match, or add --autoplay "
                         "without --frames and --screenshot\n");
    return ExitFailure;
}

int RunWindowOrHeadless(const CommonOptions& common, const SimOptions& sim) {
    SimOptions demo = sim;
    demo.autoplay = true;
    std::printf("driftwood-headless: no window in this executable; running the autoplay demo headless for %.0f s\n",
                demo.seconds);
    return RunHeadlessDemo(common, demo);
}

}  // namespace dw::app
