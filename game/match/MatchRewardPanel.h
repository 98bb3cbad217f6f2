#pragma once

#include "game/match/MatchData.h"
#include "game/match/ProfileRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace dw {

class UserManager;

// The result of a match, shown in the lobby once it has loaded again: grants the cups and the
// experience of the result, names the outcome and fills the experience bar, with a pop of the
// level number when a level is passed.
class MatchRewardPanel : public Component {
public:
    static constexpr float FadeDuration = 0.2f;      // s, in and out
    static constexpr float SameLevelFill = 1.0f;     // s, the bar within one level
    static constexpr float LevelFill = 0.5f;         // s, each of the two fills around a level-up
    static constexpr float LevelPause = 0.1f;        // s before the level number changes
    static constexpr float PopScale = 2.0f;          // times the level text's size at the peak
    static constexpr float PopUp = 0.2f;             // s
    static constexpr float PopDown = 0.3f;           // s
    static constexpr float AfterPopPause = 0.25f;    // s

    Ref<GameObject> winTitle;
    Ref<GameObject> loseTitle;
    Ref<GameObject> drawTitle;
    Ref<UIText> currentCupCountText;
    std::shared_ptr<LeagueModel> leagueModel;
    std::shared_ptr<ExperienceModel> experienceModel;
    Ref<UISlider> expBar;  // 0..1 of the current level
    Ref<UIText> levelText;
    Ref<UIText> expPercentText;

    MatchRewardPanel();

    // Once per finished match. The reward is granted and saved before any animation plays.
    void Show(MatchResultType result);
    void Hide();
    // Back to matchmaking, once this panel has faded out: one screen at a time.
    void ButtonAgain();
    // To the leaderboard, which shows a rank-up if the new cups lifted the player.
    void ButtonBack();

    int RewardCups(MatchResultType result) const { return _rewardCups.at(result); }
    int RewardExp(MatchResultType result) const { return _rewardExp.at(result); }
    bool IsShown() const;
    // The result the panel was last shown with, if any.
    const std::optional<MatchResultType>& ShownResult() const { return _shownResult; }

    // "{0} / {1}", spaced evenly around the slash.
    static std::string ExpText(int exp, int64_t need) { return std::to_string(exp) + " / " + std::to_string(need); }

private:
    void FadeTo(float alpha);
    Sequence AgainProgress();
    void ShowExpProgress(int oldLevel, int oldExp, int nextLevel, int nextExp);
    void SetExp(int exp, int64_t need);
    UserManager* Profile() const;

    std::map<MatchResultType, int> _rewardCups;
    std::map<MatchResultType, int> _rewardExp;
    Ref<CanvasGroup> _canvasGroup;
    std::optional<MatchResultType> _shownResult;
    TweenHandle _fade;
    TweenHandle _progress;
};

}  // namespace dw
