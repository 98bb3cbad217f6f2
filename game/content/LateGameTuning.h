#pragma once

#include "game/content/ChapterTuning.h"
#include "game/stations/StationUpgrade.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dw {

// The upgrade tiers of one kind of station and where its pad stands beside it.
struct StationUpgradeTuning {
    std::vector<UpgradeTier> tiers;
    // m, in the slot's space, for a slot on the raft's left; mirrored for the right side, and
    // straight in front (z only) for a slot on the middle line.
    glm::vec3 padOffset{2.3f, 0.0f, -1.0f};
};

// How the random chapters grow, from `fromChapter` on: each value is `first` at that chapter and
// rises by `perChapter` with every chapter after it, up to `most`.
struct GrowthRule {
    float first = 0.0f;
    float perChapter = 0.0f;
    float most = 0.0f;
    float At(int chaptersPast) const;
};

struct ChapterGrowth {
    int fromChapter = 3;
    GrowthRule crewCount;          // enemies a raft, rounded, capped at the enemy raft's places
    int crewSpread = 0;            // enemies more or fewer than the rule, drawn per raft
    GrowthRule helmetShare;        // of the enemies: sword, shield and helmet
    GrowthRule shieldShare;        // of the rest: sword and shield; the others carry a sword
    GrowthRule treasurePerEnemy;   // coins
};

// What comes after the opening (data/late_game.json, and the "lateChapters" block of
// data/chapters.json): station upgrades, the smoothed second chapter, growing random chapters.
// With "enabled" false none of it exists and the game is the opening's game for ever.
struct LateGameTuning {
    static constexpr const char* FileName = "late_game.json";
    static constexpr const char* ChaptersBlock = "lateChapters";

    bool enabled = false;
    std::map<std::string, StationUpgradeTuning> stations;  // by unlock item key
    std::vector<DesignedRaft> secondChapter;              // replaces the designed second chapter
    ChapterGrowth growth;

    // Reads and checks both files; throws DataError naming the file, the field and the reason.
    static LateGameTuning Load(const std::filesystem::path& dataDirectory);
};

}  // namespace dw
