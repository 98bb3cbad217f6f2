/*
 * Fills one row from a shared board entry and can be refreshed later from the same entry, whose
 * rank and cups may have changed meanwhile.
 */
#include "game/match/LeaderboardItem.h"

#include "platform/core/Scene.h"

#include <string>

namespace dw {

void LeaderboardItem::Init(std::shared_ptr<BoardUser> data) {
    gameObject().SetActive(true);
    _data = std::move(data);
    UpdateView();
}

void LeaderboardItem::UpdateView() {
    if (!_data) return;
    if (nameText) nameText->text = _data->userName;
    if (cupText) cupText->text = std::to_string(_data->cup);
    // The old icon goes on each refresh, or icons would pile up under rankIconPoint.
    if (_rankIcon) scene().Destroy(_rankIcon.Get());
    _rankIcon = nullptr;
    // Rank 3 loads "Leaderboard/RankIcon/3"; ranks 4 and 0 are written as numbers.
    if (_data->rank > IconRanks || _data->rank < 1) {
        if (rankText) rankText->text = std::to_string(_data->rank);
    } else {
        // The icon covers the rank text, which keeps what it showed.
        _rankIcon = scene().Instantiate(RankIconPath + std::to_string(_data->rank), rankIconPoint.Get());
    }
}

}  // namespace dw
