/*
 * Brings a designed chapter to a fixed number of rafts and hands out separate copies for play.
 * Normalize runs first, so that GetEnemyData finds a raft for each valid index. The records are
 * held by shared pointers, so copying a raft plainly would let a battle alter the design.
 */
#include "game/battle/ChapterInfo.h"

#include "platform/core/Log.h"

namespace dw {

namespace {

// Builds new records on each call, so padded rafts share none: a chapter with two rafts gets three
// separate ones.
EnemyRaftData DefaultRaft() {
    EnemyRaftData raft;
    raft.crewData.push_back(std::make_shared<EnemyCrewData>());
    auto coin = std::make_shared<StackItemData>();
    coin->type = "Gold";
    raft.treasure.itemData.push_back(coin);
    return raft;
}

}  // namespace

void ChapterInfo::Normalize() {
    if (static_cast<int>(enemies.size()) > MaxEnemyInfoCount) {
        Log::Error("Enemy Raft Data cannot be bigger than Max Enemy Constant");
        enemies.resize(MaxEnemyInfoCount);
    }
    while (static_cast<int>(enemies.size()) < MaxEnemyInfoCount) enemies.push_back(DefaultRaft());
}

std::shared_ptr<EnemyRaftData> ChapterInfo::GetEnemyData(int index) const {
    auto raft = std::make_shared<EnemyRaftData>();
    if (index < 0 || index >= static_cast<int>(enemies.size())) {
        Log::Error("Chapter has no raft {}; an empty raft is given", index);
        return raft;
    }
    const EnemyRaftData& designed = enemies[static_cast<size_t>(index)];
    for (const auto& crew : designed.crewData) {
        auto copy = std::make_shared<EnemyCrewData>();
        // A null entry still yields an enemy with the default weapon, keeping the crew count,
        // whereas null treasure items are skipped.
        if (crew) copy->weapon = crew->weapon;
        raft->crewData.push_back(std::move(copy));
    }
    for (const auto& item : designed.treasure.itemData) {
        if (!item) continue;
        auto copy = std::make_shared<StackItemData>();
        copy->type = item->type;
        copy->received = item->received;
        copy->collectableFromGround = item->collectableFromGround;
        raft->treasure.itemData.push_back(std::move(copy));
    }
    return raft;
}

}  // namespace dw
