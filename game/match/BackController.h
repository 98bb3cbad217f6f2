#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace dw {

class LeaderboardPanel;
class MatchRewardPanel;
class MatchmakingPage;

// Esc (or a pad's back button) on the match screens: one screen back at a time, and from the
// first screen of a scene a question before the window closes.
class BackController : public Component {
public:
    // The screens it knows, those of its scene; any may be none.
    Ref<LeaderboardPanel> leaderboard;
    Ref<MatchRewardPanel> resultPanel;
    Ref<MatchmakingPage> matchmaking;
    Ref<GameObject> namePanel;   // back from it to the terms
    Ref<GameObject> termsPanel;
    Ref<GameObject> quitPanel;   // "Leave?" with Stay and Quit
    Ref<GameObject> addressPanel;  // the terms' addresses, over the terms

    // What the back input does on the screen shown now.
    void Back();
    void ButtonStay();
    void ButtonQuit();
    // The player confirmed leaving: the window closes.
    bool QuitRequested() const { return _quit; }
    bool IsAskingToQuit() const { return quitPanel && quitPanel->ActiveSelf(); }

private:
    bool _quit = false;
};

}  // namespace dw
