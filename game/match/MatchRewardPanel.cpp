/*
 * Grants the reward of a finished match and animates its result screen. Show reads the profile
 * models, has the profile store add cups and experience, reads the models again, and passes both
 * readings to ShowExpProgress, which plays the way from old to new. The two tween handles keep one
 * fade and one bar animation running at a time. Leaving goes through Hide, then on to matchmaking
 * or the leaderboard.
 */
#include "game/match/MatchRewardPanel.h"

#include "game/match/LeaderboardPanel.h"
#include "game/match/MatchmakingPage.h"
#include "game/match/UserManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIText.h"

namespace dw {

// Both tables need an entry for each result, because Show and the getters look them up with at(),
// which throws on a missing key.
MatchRewardPanel::MatchRewardPanel()
    : _rewardCups{{MatchResultType::Win, 10}, {MatchResultType::Lose, 2}, {MatchResultType::Draw, 5}},
      _rewardExp{{MatchResultType::Win, 50}, {MatchResultType::Lose, 10}, {MatchResultType::Draw, 25}} {}

UserManager* MatchRewardPanel::Profile() const { return scene().FindComponent<UserManager>(); }

// Hide clears interactable at once, so a panel still fading out already counts as hidden.
bool MatchRewardPanel::IsShown() const {
    const CanvasGroup* group = gameObject().GetComponent<CanvasGroup>();
    return group && group->interactable && group->alpha > 0.0f;
}

void MatchRewardPanel::FadeTo(float alpha) {
    // A fade still running would go on writing alpha against the new one.
    _fade.Kill();
    CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    _fade = scene().Tweens().Fade(*group, alpha, FadeDuration).SetLink(gameObject());
}

void MatchRewardPanel::Show(MatchResultType result) {
    _shownResult = result;
    _canvasGroup = gameObject().GetComponent<CanvasGroup>();
    if (auto* group = _canvasGroup.Get()) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    FadeTo(1.0f);

    // Read before the grant: afterwards the models no longer tell where the bar and the level
    // started.
    const int oldExp = experienceModel ? experienceModel->exp : 0;
    const int oldLevel = experienceModel ? experienceModel->level : 1;
    const int oldCups = leagueModel ? leagueModel->cups : 0;
    if (UserManager* profile = Profile()) {
        profile->IncrementCup(_rewardCups.at(result));
        profile->IncrementExp(_rewardExp.at(result));
    } else {
        Log::Error("No profile store to grant the {} to", ToString(result));
    }
    const int newCups = leagueModel ? leagueModel->cups : 0;
    const int newExp = experienceModel ? experienceModel->exp : 0;
    const int newLevel = experienceModel ? experienceModel->level : 1;

    if (winTitle) winTitle->SetActive(result == MatchResultType::Win);
    if (loseTitle) loseTitle->SetActive(result == MatchResultType::Lose);
    if (drawTitle) drawTitle->SetActive(result == MatchResultType::Draw);
    // The text shows the gain, not the total; widening to 64 bits first keeps the subtraction from
    // overflowing.
    if (currentCupCountText) currentCupCountText->text = std::to_string(static_cast<int64_t>(newCups) - oldCups);
    ShowExpProgress(oldLevel, oldExp, newLevel, newExp);
}

void MatchRewardPanel::SetExp(int exp, int64_t need) {
    if (expPercentText) expPercentText->text = ExpText(exp, need);
    // A need of zero or less leaves the bar empty instead of dividing by it; 30 of 120 gives 0.25.
    if (expBar) expBar->value = need > 0 ? static_cast<float>(static_cast<double>(exp) / static_cast<double>(need)) : 0.0f;
}

void MatchRewardPanel::ShowExpProgress(int oldLevel, int oldExp, int nextLevel, int nextExp) {
    _progress.Kill();
    const int64_t oldNeed = UserManager::ExperienceToLeave(oldLevel);
    const int64_t nextNeed = UserManager::ExperienceToLeave(nextLevel);
    if (levelText) levelText->text = std::to_string(oldLevel);
    SetExp(oldExp, oldNeed);

    TweenManager& tweens = scene().Tweens();
    Ref<MatchRewardPanel> self = this;
    auto counter = [&](int from, int to, int64_t need, float duration) {
        return tweens.To<int>([from] { return from; },
                              [self, need](const int& v) {
                                  if (self) self->SetExp(v, need);
                              },
                              to, duration);
    };
    if (oldLevel == nextLevel) {
        _progress = counter(oldExp, nextExp, oldNeed, SameLevelFill);
        _progress.SetLink(gameObject());
        return;
    }
    // A level-up plays in order: fill the old level to its need, change and pop the number, then
    // fill from 0 to the new points. Passing several levels at once still plays one pop, straight
    // to the last number.
    auto sequence = tweens.NewSequence();
    sequence->link = &gameObject();
    sequence->linked = true;
    sequence->Append(TweenManager::Detach(counter(oldExp, static_cast<int>(oldNeed), oldNeed, LevelFill)));
    sequence->AppendInterval(LevelPause);
    Ref<UIText> level = levelText;
    sequence->AppendCallback([level, nextLevel] {
        if (level) level->text = std::to_string(nextLevel);
    });
    if (levelText) {
        GameObject& text = levelText->gameObject();
        sequence->Append(TweenManager::Detach(tweens.Scale(text, glm::vec3(PopScale), PopUp)));
        sequence->Append(TweenManager::Detach(tweens.Scale(text, glm::vec3(1.0f), PopDown)));
    }
    sequence->AppendInterval(AfterPopPause);
    sequence->Append(TweenManager::Detach(counter(0, nextExp, nextNeed, LevelFill)));
    _progress = TweenHandle(sequence);
}

void MatchRewardPanel::Hide() {
    // Falls back to a lookup for a Hide that comes before the first Show.
    if (auto* group = _canvasGroup.Get() ? _canvasGroup.Get() : gameObject().GetComponent<CanvasGroup>()) {
        _canvasGroup = group;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    FadeTo(0.0f);
}

void MatchRewardPanel::ButtonAgain() {
    // A second press during the fade-out stops here, so matchmaking is not opened twice.
    if (!IsShown()) return;
    Hide();
    StartSequence(AgainProgress());
}

Sequence MatchRewardPanel::AgainProgress() {
    co_await Wait(FadeDuration);
    if (auto* page = scene().FindComponent<MatchmakingPage>()) page->Show();
}

void MatchRewardPanel::ButtonBack() {
    Hide();
    if (auto* board = scene().FindComponent<LeaderboardPanel>()) board->Init(true);
}

}  // namespace dw
