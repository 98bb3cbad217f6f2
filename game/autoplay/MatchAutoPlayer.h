#pragma once

#include "game/match/MatchData.h"
#include "platform/core/Ref.h"

#include <functional>
#include <string>

namespace dw {

class LobbyPage;
class Match;
class Scene;
class UIButton;

// One finished match as the autoplay saw it.
struct MatchReport {
    int number = 0;  // 1 for the first match of the run
    MatchResultType result = MatchResultType::Draw;
    int blueScore = 0;
    int redScore = 0;
    std::string opponent;
    bool endedByButton = false;  // else by time-up
};

// Plays the match screens through their buttons, as a person's hand would: accepts the terms,
// submits the pre-filled name, looks at the leaderboard, plays matches pressing the score buttons
// at random and ends each by time-up or by the end button, and reports every result. It presses
// only buttons that are on screen and take input, through the same handlers as the window.
class MatchAutoPlayer {
public:
    static constexpr double PanelDwell = 1.0;     // s on the terms and the name panel
    static constexpr double LobbyDwell = 1.0;     // s in the lobby before opening the leaderboard
    static constexpr double BoardDwell = 2.5;     // s looking at the leaderboard before playing
    static constexpr double BoardScrollAfter = 1.0;  // s on the player's row before scrolling up
    static constexpr double BoardScrollGap = 0.05;   // s between two rows scrolled
    static constexpr double ResultDwell = 3.5;    // s on the result panel (its bar fills)
    static constexpr double FewestPressGap = 0.3;  // s between two score presses, at least
    static constexpr double MostPressGap = 1.2;    // s, at most

    MatchAutoPlayer(Scene& scene, int matches);

    // Looks at the screen and presses what is due; call before each frame.
    void Steer();
    // Every match played and the last result shown for a while.
    bool IsDone() const { return _done; }
    int MatchesPlayed() const { return _played; }
    const std::string& Doing() const { return _doing; }

    std::function<void(const MatchReport&)> onResult;

private:
    bool Press(const std::string& buttonName);
    UIButton* FindButton(const std::string& buttonName) const;
    void Wait(const std::string& doing);
    bool DwellOver(const std::string& doing, double seconds);
    void SteerLogin();
    void SteerLobby(LobbyPage& lobby);
    void SteerMatch(Match& match);

    Scene& _scene;
    int _matches;
    int _played = 0;
    bool _done = false;
    std::string _doing = "starting";
    double _since = 0;  // s, game time when _doing began

    Ref<Match> _match;           // the match being played
    MatchReport _current;
    double _endAt = -1;          // s, game time of the end press; < 0 waits for time-up
    double _nextPress = 0;       // s, game time
    double _nextScroll = 0;      // s, game time of the next row up the leaderboard
    Ref<LobbyPage> _lobby;       // the lobby visit under way
    bool _boardOpened = false;   // this visit
    bool _resultHandled = false;  // this visit's result panel
};

}  // namespace dw
