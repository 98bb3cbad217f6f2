#pragma once

#include "game/match/LeaderboardManager.h"
#include "game/match/ProfileRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/sequence/Sequence.h"
#include "platform/ui/CanvasGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace dw {

class LeaderboardItem;
class PrefsStore;

// The lobby's leaderboard: a row per entry, the player's row centred, and the rank-up flight of
// the player's row when the new cups lift it.
class LeaderboardPanel : public Component {
public:
    static constexpr float RowHeight = 152.0f;       // canvas units: the gap the spacer opens and closes
    static constexpr float JumpScale = 1.2f;         // times the row's size while it flies
    static constexpr float LiftDuration = 0.25f;     // s, the row lifting and the gap closing
    static constexpr float FlightDuration = 0.5f;    // s, the row to its new place
    static constexpr float FlightWait = 0.4f;        // s before the landing begins
    static constexpr float LandDuration = 0.25f;     // s, the new gap opening and the row settling
    static constexpr float StartDelay = 0.5f;        // s of real time before the flight
    static constexpr float CentreDuration = 0.5f;    // s, the list scrolling to the landed row

    Ref<GameObject> contextPanel;  // the list's content: rows are its children, top to bottom
    std::string selfItemTemplate;   // row templates, by resource path
    std::string otherItemTemplate;
    Ref<CanvasGroup> canvasGroup;
    Ref<GameObject> centerPoint;       // the height where the player's row is centred
    Ref<GameObject> jumpObjectParent;  // outside the layout: the flying row and the idle spacer
    Ref<GameObject> emptyObject;       // the spacer
    std::shared_ptr<LeagueModel> leagueModel;
    std::shared_ptr<UserModel> userModel;

    PrefsStore* prefs = nullptr;
    std::string usernames;  // the text resource "usernames"

    void Awake() override;

    void Init(bool autoShow);
    void Show();
    void Hide();

    // Scrolling the list, by whatever input the window has: positive goes down the ranks. Only
    // while the board is shown and takes input; the list never leaves the viewport's edges
    // further than it already stands.
    bool CanScroll() const;
    void ScrollBy(float units);  // canvas units
    void ScrollRows(float rows) { ScrollBy(rows * RowHeight); }
    void ScrollPages(float pages);
    void ScrollToTop();
    void ScrollToBottom();
    // The list's top edge below the viewport's, in canvas units (0: the first row at the top).
    float ScrollOffset() const;
    GameObject* Viewport() const { return contextPanel ? contextPanel->Parent() : nullptr; }

    const std::vector<Ref<LeaderboardItem>>& Items() const { return _items; }
    LeaderboardItem* SelfItem() const { return _selfItem.Get(); }
    LeaderboardManager* Manager() const { return _leaderBoardManager.get(); }
    bool IsJumping() const { return IsSequenceRunning(_jump); }
    bool IsShown() const { return canvasGroup && canvasGroup->alpha > 0.0f; }

private:
    Sequence JumpProgress();
    Sequence SetEmptySpaceHeight(float startValue, float finalValue, float duration);
    Sequence LookTarget(Ref<GameObject> target, float duration);
    void BuildRows();
    void RebuildLayout(GameObject* parent);
    void SetInput(bool takesInput);
    void StopAnimation();
    float ViewportHeight() const;
    // The list's local heights at the top row and at the last row at the bottom.
    std::pair<float, float> ScrollRange() const;
    void SetScroll(float localY, bool keepWithin);

    std::vector<Ref<LeaderboardItem>> _items;
    Ref<LeaderboardItem> _selfItem;
    std::unique_ptr<LeaderboardManager> _leaderBoardManager;
    SequenceHandle _jump;
    SequenceHandle _look;
    SequenceHandle _spacer;
};

}  // namespace dw
