/*
 * Builds the leaderboard rows, scrolls them and animates the player's row to a better place. Awake
 * creates the manager, and Init builds rows in the old order before it passes on the new cups, so
 * that JumpProgress has an old place to fly from. Three sequences share the list: _jump runs the
 * flight, _spacer resizes the gap and _look centres a row. Input goes off when the board is shown
 * and comes back at the end of LookTarget.
 */
#include "game/match/LeaderboardPanel.h"

#include "game/match/LeaderboardItem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <cmath>

namespace dw {

void LeaderboardPanel::Awake() {
    _items.clear();
    // Without a store there is no manager, and Init then returns before it builds a row.
    if (!prefs) {
        Log::Error("LeaderboardPanel on \"{}\" has no store to keep the board in", gameObject().name);
        return;
    }
    // The manager keeps a reference to the store, so the store must outlive this panel. The names
    // and both models are read here, so they have to be set before Awake.
    _leaderBoardManager = std::make_unique<LeaderboardManager>(*prefs, usernames, userModel ? userModel->name : "",
                                                               leagueModel ? leagueModel->cups : 0);
}

void LeaderboardPanel::SetInput(bool takesInput) {
    if (!canvasGroup) return;
    canvasGroup->interactable = takesInput;
    canvasGroup->blocksRaycasts = takesInput;
}

void LeaderboardPanel::RebuildLayout(GameObject* parent) {
    if (!parent) return;
    if (auto* layout = parent->GetComponent<VerticalLayoutGroup>()) layout->Rebuild();
}

void LeaderboardPanel::StopAnimation() {
    // A new Init in the middle of a flight ends it: the rows are built again, the spacer rests.
    StopSequence(_jump);
    StopSequence(_look);
    StopSequence(_spacer);
    // Out of the content, the idle spacer takes no place among the rebuilt rows.
    if (emptyObject && jumpObjectParent) emptyObject->SetParent(jumpObjectParent.Get());
}

void LeaderboardPanel::Init(bool autoShow) {
    if (!_leaderBoardManager || !contextPanel) return;
    StopAnimation();
    // The rows show the board as it stands before the player's new cups.
    BuildRows();

    const auto& self = _leaderBoardManager->selfUser;
    // Copied before SetCurrentCup, because self points to the live entry and its rank is compared
    // again afterwards.
    const int oldRank = self ? self->rank : 0;
    _leaderBoardManager->SetCurrentCup(leagueModel ? leagueModel->cups : 0);
    // A smaller rank is a better place: 12 to 9 flies if autoShow is set, while 9 to 12 only
    // rebuilds the rows.
    if (autoShow && self && self->rank < oldRank) {
        Show();
        SetInput(false);
        _jump = StartSequence(JumpProgress());
    } else if (self && self->rank != oldRank) {
        // A new place without the flight: rows in the old order would show two rows at one rank.
        BuildRows();
    } else if (_selfItem) {
        // Same place, so only the player's own row needs the new cups.
        _selfItem->Init(self);
    }
}

void LeaderboardPanel::BuildRows() {
    // Goes through _items and not the content's children, so a row caught in flight under
    // jumpObjectParent is destroyed too.
    for (auto& item : _items) {
        if (item) scene().Destroy(&item->gameObject());
    }
    _items.clear();
    _selfItem = nullptr;
    const auto& self = _leaderBoardManager->selfUser;
    for (const auto& user : _leaderBoardManager->leaderboard.users) {
        // Compares the shared pointers, not the ids: selfUser must be the very object held in the
        // list.
        const bool isSelf = user == self;
        GameObject* row = scene().Instantiate(isSelf ? selfItemTemplate : otherItemTemplate, contextPanel.Get());
        auto* item = row ? row->GetComponent<LeaderboardItem>() : nullptr;
        if (!item) continue;
        item->Init(user);
        _items.emplace_back(item);
        if (isSelf) _selfItem = item;
    }
    RebuildLayout(contextPanel.Get());
}

void LeaderboardPanel::Show() {
    // Init(false) never calls Show, so the two cannot call each other in a loop.
    if (_items.empty()) Init(false);
    if (canvasGroup) canvasGroup->alpha = 1.0f;
    SetInput(false);
    StopSequence(_look);
    if (_selfItem) _look = StartSequence(LookTarget(&_selfItem->gameObject(), 0.0f));
}

float LeaderboardPanel::ViewportHeight() const {
    const GameObject* viewport = Viewport();
    const auto* rect = viewport ? viewport->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->size.y : 0.0f;
}

// With a viewport of 800 and ten rows of 152, half is 400 and the content 1520, so the range is
// 400 to 1120. Content shorter than the viewport gives 400 for both ends.
std::pair<float, float> LeaderboardPanel::ScrollRange() const {
    const float half = ViewportHeight() * 0.5f;
    const auto* layout = contextPanel ? contextPanel->GetComponent<VerticalLayoutGroup>() : nullptr;
    const float content = layout ? layout->ContentHeight() : 0.0f;
    return {half, half + std::max(0.0f, content - 2.0f * half)};
}

void LeaderboardPanel::SetScroll(float localY, bool keepWithin) {
    if (!contextPanel) return;
    const auto [top, bottom] = ScrollRange();
    const glm::vec3 at = contextPanel->LocalPosition();
    // A list that fits the viewport keeps the player's row centred; a longer one shows no empty
    // space past its first or last row.
    if (keepWithin && bottom > top) localY = std::clamp(localY, top, bottom);
    contextPanel->SetLocalPosition({at.x, localY, at.z});
}

bool LeaderboardPanel::CanScroll() const {
    // IsShown comes first because it also proves canvasGroup is set. IsJumping is tested
    // separately, since the look started by Show can turn input on while the flight is still
    // running.
    return IsShown() && canvasGroup->interactable && !IsJumping() && !IsSequenceRunning(_look) && contextPanel;
}

void LeaderboardPanel::ScrollBy(float units) {
    if (!CanScroll()) return;
    const auto [top, bottom] = ScrollRange();
    const float now = contextPanel->LocalPosition().y;
    // Towards the range always; never further out than the list already stands.
    const float wanted = now + units;
    // A centred short list may stand outside the range. With both ends at 400 and the list at 300,
    // the limits become 300 and 400, so it does not snap to 400 on the first small scroll.
    SetScroll(std::clamp(wanted, std::min(top, now), std::max(bottom, now)), false);
}

void LeaderboardPanel::ScrollPages(float pages) {
    // Whole rows, less one: the row at the edge stays in view for the eye to follow.
    const float rows = std::max(1.0f, std::floor(ViewportHeight() / RowHeight) - 1.0f);
    ScrollRows(pages * rows);
}

void LeaderboardPanel::ScrollToTop() {
    if (CanScroll()) SetScroll(ScrollRange().first, false);
}

void LeaderboardPanel::ScrollToBottom() {
    if (CanScroll()) SetScroll(ScrollRange().second, false);
}

float LeaderboardPanel::ScrollOffset() const {
    return contextPanel ? contextPanel->LocalPosition().y - ScrollRange().first : 0.0f;
}

void LeaderboardPanel::Hide() {
    if (!canvasGroup) return;
    // Zero alpha is what IsShown reads as hidden; the rows are kept for the next Show.
    canvasGroup->alpha = 0.0f;
    SetInput(false);
}

// Lifts the row out, flies it over the list and lands it in a new gap. Objects can be destroyed
// during a wait, so the references needed next are tested again after each one.
Sequence LeaderboardPanel::JumpProgress() {
    co_await WaitRealtime(StartDelay);
    LeaderboardItem* self = _selfItem.Get();
    if (!self || !contextPanel || !jumpObjectParent || !emptyObject) co_return;
    // The entry already holds the new cups and rank; the other rows keep their old numbers until
    // the landing.
    self->UpdateView();

    // The first row of the old order with fewer cups than the player's new count.
    Ref<LeaderboardItem> target;
    for (const auto& item : _items) {
        // With rows at 50, 40 and 30 cups and the player now at 45, the target is the row with 40.
        if (item && item->Data() && item->Data()->cup < self->Data()->cup) {
            target = item;
            break;
        }
    }
    if (!target) co_return;

    Ref<GameObject> row = &self->gameObject();
    TweenManager& tweens = scene().Tweens();
    emptyObject->SetParent(contextPanel.Get());
    // The spacer takes the row's index before the row leaves, so the gap closes exactly where the
    // row stood.
    emptyObject->SetSiblingIndex(row->SiblingIndex());
    row->SetParent(jumpObjectParent.Get());
    tweens.Scale(*row, glm::vec3(JumpScale), LiftDuration);
    _spacer = StartSequence(SetEmptySpaceHeight(RowHeight, 0.0f, LiftDuration));
    co_await Wait(LiftDuration);

    if (!row || !target) co_return;
    // The target's present position is the landing place: the gap will open there and push the
    // target down.
    tweens.Move(*row, target->gameObject().Position(), FlightDuration);
    co_await Wait(FlightWait);

    if (!row || !target || !emptyObject) co_return;
    // Two spacer sequences at once would both write its height.
    StopSequence(_spacer);
    emptyObject->SetSiblingIndex(target->gameObject().SiblingIndex());
    _spacer = StartSequence(SetEmptySpaceHeight(0.0f, RowHeight, LandDuration));
    tweens.Scale(*row, glm::vec3(1.0f), LandDuration);
    co_await Wait(LandDuration);

    if (!row || !emptyObject || !contextPanel) co_return;
    StopSequence(_spacer);
    // Read while the spacer still holds the place, as the row takes over this index.
    const size_t landing = emptyObject->SiblingIndex();
    row->SetParent(contextPanel.Get());
    row->SetSiblingIndex(landing);
    emptyObject->SetParent(jumpObjectParent.Get());
    RebuildLayout(contextPanel.Get());
    StopSequence(_look);
    _look = StartSequence(LookTarget(row, CentreDuration));
    for (const auto& item : _items) {
        if (item) item->UpdateView();
    }
}

Sequence LeaderboardPanel::SetEmptySpaceHeight(float startValue, float finalValue, float duration) {
    if (!emptyObject) co_return;
    if (auto* rect = emptyObject->GetComponent<RectTransform>()) rect->size = {0.0f, startValue};
    const double begin = time().time;
    for (;;) {
        auto* rect = emptyObject ? emptyObject->GetComponent<RectTransform>() : nullptr;
        if (!rect) co_return;
        const double elapsed = time().time - begin;
        // A duration of zero gives 2.0, so the first pass writes the final height and ends.
        const double fraction = duration > 0 ? elapsed / duration : 2.0;
        rect->size.y = startValue + static_cast<float>(std::clamp(fraction, 0.0, 1.0)) * (finalValue - startValue);
        RebuildLayout(emptyObject->Parent());
        // Tested after the write, so the last pass has set exactly finalValue.
        if (fraction > 1.0) co_return;
        co_await NextFrame();
    }
}

Sequence LeaderboardPanel::LookTarget(Ref<GameObject> target, float duration) {
    co_await NextFrame();
    if (!target || !contextPanel || !centerPoint) co_return;
    const glm::vec3 start = contextPanel->Position();
    // A row at 300 with the centre at 500 gives -200, which moves the content up by 200.
    const float offset = target->Position().y - centerPoint->Position().y;
    glm::vec3 destination = start - glm::vec3(0.0f, 1.0f, 0.0f) * offset;
    if (duration > 0.0f) {
        // Where the row can be centred without empty space past the list's ends.
        contextPanel->SetPosition(destination);
        SetScroll(contextPanel->LocalPosition().y, true);
        destination = contextPanel->Position();
        contextPanel->SetPosition(start);
    }
    if (duration <= 0.0f) {
        contextPanel->SetPosition(destination);
        SetScroll(contextPanel->LocalPosition().y, true);
        SetInput(true);
        co_return;
    }
    const double begin = time().time;
    for (;;) {
        if (!contextPanel) co_return;
        const double elapsed = time().time - begin;
        const float fraction = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
        contextPanel->SetPosition(start + (destination - start) * fraction);
        if (elapsed > duration) {
            SetInput(true);
            co_return;
        }
        co_await NextFrame();
    }
}

}  // namespace dw
