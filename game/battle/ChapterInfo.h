#pragma once

#include "game/start/SaveData.h"

#include <memory>
#include <vector>

namespace dw {

// One designed chapter: its five enemy rafts in map order. Battles never change it; each chapter
// that starts takes fresh copies.
class ChapterInfo {
public:
    static constexpr int MaxEnemyInfoCount = 5;  // rafts per chapter

    std::vector<EnemyRaftData> enemies;  // crew records (only their weapons matter) and treasure items

    // Pads a short chapter to five rafts of one unarmed enemy and one coin each; drops rafts past
    // the fifth with an error. Call once the chapter is filled in.
    void Normalize();
    // A fresh copy of raft `index`: new crew records with the same weapons, new treasure items.
    std::shared_ptr<EnemyRaftData> GetEnemyData(int index) const;
};

}  // namespace dw
