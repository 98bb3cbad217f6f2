#pragma once

#include "game/match/LeaderboardData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UIText.h"

#include <memory>

namespace dw {

// One row of the leaderboard: rank (a number, or an icon for the first three), name and cups.
class LeaderboardItem : public Component {
public:
    static constexpr const char* RankIconPath = "Leaderboard/RankIcon/";  // + 1, 2 or 3
    static constexpr int IconRanks = 3;

    Ref<GameObject> rankIconPoint;
    Ref<UIText> rankText;
    Ref<UIText> nameText;
    Ref<UIText> cupText;

    void Init(std::shared_ptr<BoardUser> data);
    void UpdateView();

    const std::shared_ptr<BoardUser>& Data() const { return _data; }
    GameObject* RankIcon() const { return _rankIcon.Get(); }

private:
    std::shared_ptr<BoardUser> _data;
    Ref<GameObject> _rankIcon;
};

}  // namespace dw
