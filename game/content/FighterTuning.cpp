/*
 * Turns the fighters data file into a checked FighterTuning. Both sides go through one reader, so
 * they share the same field names and limits, and only then are the two compared with each other.
 */
#include "game/content/FighterTuning.h"

#include "platform/json/DataFile.h"

namespace dw {

namespace {

FighterStats ReadStats(const DataNode& node) {
    FighterStats stats;
    stats.targetTag = node.String("targetTag");
    stats.baseDamage = node.Int("baseDamage", 0, 1000000);
    stats.baseHealth = node.Int("baseHealth", 1, 1000000);
    stats.recoverDelay = node.Int("recoverDelay", 0, 3600);
    stats.attackDetectionRange = node.Float("attackDetectionRange", 0.1f, 100.0f);
    stats.attackDelay = node.Float("attackDelay", 0.0f, 60.0f);
    stats.attackRecoverDelay = node.Float("attackRecoverDelay", 0.0f, 60.0f);
    return stats;
}

}  // namespace

FighterTuning FighterTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    FighterTuning tuning;
    tuning.crew = ReadStats(file.Object("crew"));
    tuning.enemy = ReadStats(file.Object("enemy"));
    // Each side hunting its own kind would fight its friends.
    if (tuning.crew.targetTag == tuning.enemy.targetTag) {
        // Reported against the enemy's node, so the error names that side's field although either
        // tag could be the mistyped one.
        file.Object("enemy").Fail("targetTag", "must differ from the crew's targetTag " + QuoteShort(Json(tuning.crew.targetTag)));
    }
    tuning.hitEffectDuration = file.Float("hitEffectDuration", 0.01f, 10.0f);
    return tuning;
}

}  // namespace dw
