/*
 * Turns two JSON data files into one checked LateGameTuning and works out the growth rules'
 * values. Load takes the station tiers from the tuning's own file, then the designed rafts and
 * growth rules from the chapters file, whose count of enemy crew places limits crews, spread and
 * treasure. The helpers above it check one node and return a plain struct. A broken rule ends in
 * DataNode::Fail, so the caller gets a complete tuning or none.
 */
#include "game/content/LateGameTuning.h"

#include "game/start/SaveLimits.h"
#include "platform/json/DataFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace dw {

namespace {

constexpr int MaxTreasure = 1000;  // coins, as a designed raft's
constexpr std::array<const char*, 6> UpgradableStations = {"Store",       "FishFactory", "WoodFactory",
                                                            "MetalFactory", "CrewHR",     "WeaponGenerator"};

// Spelling must match exactly, case included. Fail must not return, since no value follows it;
// `field` serves only the error text, which lets a crew entry pass a place such as "crew[2]".
WeaponType WeaponNamed(const DataNode& node, const std::string& field, const std::string& name) {
    if (name == "None") return WeaponType::None;
    if (name == "Sword") return WeaponType::Sword;
    if (name == "SwordShield") return WeaponType::SwordShield;
    if (name == "SwordShieldHelmet") return WeaponType::SwordShieldHelmet;
    node.Fail(field, "expected \"None\", \"Sword\", \"SwordShield\" or \"SwordShieldHelmet\", found " + QuoteShort(Json(name)));
}

WeaponType ReadWeapon(const DataNode& node, const std::string& field) { return WeaponNamed(node, field, node.String(field)); }

// The station key decides which fields are read; the others keep UpgradeTier's defaults. A CrewHR
// tier, for example, takes a price and a recruit weapon, and a "speed" written there is not looked
// at.
UpgradeTier ReadTier(const DataNode& node, const std::string& key) {
    UpgradeTier tier;
    tier.price = node.Int("price", 1, MaxPrice);
    const bool factory = key.find("Factory") != std::string::npos || key == "WeaponGenerator";
    if (factory) tier.speed = node.Float("speed", 1.0f, 20.0f);
    if (key == "Store") {
        tier.pay = node.Float("pay", 1.0f, 20.0f);
        tier.queue = node.Int("queue", 0, 10);
        tier.pile = node.Int("pile", 0, 1000);
    }
    if (key == "CrewHR") tier.recruitWeapon = ReadWeapon(node, "recruitWeapon");
    return tier;
}

// perChapter has a floor of 0 whatever `low` is, and most may not lie below first, so a rule can
// stay level but never fall.
GrowthRule ReadRule(const DataNode& node, const std::string& field, float low, float high) {
    const DataNode rule = node.Object(field);
    GrowthRule read;
    read.first = rule.Float("first", low, high);
    read.perChapter = rule.Float("perChapter", 0.0f, high);
    read.most = rule.Float("most", low, high);
    if (read.most < read.first) rule.Fail("most", "is below first; a chapter is never easier than the one before");
    return read;
}

std::vector<DesignedRaft> ReadRafts(const DataNode& node, const std::string& field, int crewPlaces) {
    std::vector<DesignedRaft> rafts;
    const std::vector<DataNode> entries = node.Array(field);
    if (static_cast<int>(entries.size()) != ChapterTuning::MaxEnemyInfoCount) {
        node.Fail(field, "has " + std::to_string(entries.size()) + " rafts; a chapter has exactly " +
                             std::to_string(ChapterTuning::MaxEnemyInfoCount));
    }
    for (const DataNode& entry : entries) {
        DesignedRaft raft;
        const std::vector<DataNode> crew = entry.Array("crew", 1);
        if (static_cast<int>(crew.size()) > crewPlaces) {
            entry.Fail("crew", "has " + std::to_string(crew.size()) + " enemies, but the enemy raft has " +
                                   std::to_string(crewPlaces) + " crew places");
        }
        for (size_t i = 0; i < crew.size(); ++i) {
            const std::string place = "crew[" + std::to_string(i) + "]";
            const Json& name = crew[i].Raw();
            // Checked before the conversion so that a number or null in the list is reported with
            // its place in the crew.
            if (!name.is_string()) entry.Fail(place, "expected a weapon name, found " + QuoteShort(name));
            raft.crew.push_back(WeaponNamed(entry, place, name.get<std::string>()));
        }
        raft.treasure = entry.Int("treasure", 1, MaxTreasure);
        rafts.push_back(std::move(raft));
    }
    return rafts;
}

}  // namespace

// With first 3, perChapter 0.5 and most 6, four chapters past give 5, while ten would give 8 and
// are held at 6. A negative count is treated as 0.
float GrowthRule::At(int chaptersPast) const {
    return std::min(most, first + perChapter * static_cast<float>(std::max(chaptersPast, 0)));
}

LateGameTuning LateGameTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    LateGameTuning tuning;
    // The rest is read and checked even when this is false, so a switched-off file must still be
    // valid.
    tuning.enabled = file.Bool("enabled");
    const DataNode stations = file.Object("stations");
    for (const char* key : UpgradableStations) {
        const DataNode station = stations.Object(key);
        StationUpgradeTuning read;
        read.padOffset = station.Vec3("padOffset", -10.0f, 10.0f);
        for (const DataNode& tier : station.Array("tiers", 1)) read.tiers.push_back(ReadTier(tier, key));
        // Equal prices pass: 100, 100, 250 is accepted, while 100, 80 fails at tiers[1].price.
        for (size_t i = 1; i < read.tiers.size(); ++i) {
            if (read.tiers[i].price < read.tiers[i - 1].price) {
                station.Fail("tiers[" + std::to_string(i) + "].price", "is below the tier before; prices climb");
            }
        }
        tuning.stations[key] = std::move(read);
    }

    const DataNode chapters = LoadDataFile(dataDirectory / ChapterTuning::FileName);
    const int crewPlaces = static_cast<int>(chapters.Object("enemyRaft").Array("crewPlaces", 1).size());
    const DataNode late = chapters.Object(ChaptersBlock);
    tuning.secondChapter = ReadRafts(late, "secondChapter", crewPlaces);
    const DataNode growth = late.Object("growth");
    tuning.growth.fromChapter = growth.Int("fromChapter", 3, MaxLevel);
    tuning.growth.crewCount = ReadRule(growth, "crewCount", 1.0f, static_cast<float>(crewPlaces));
    tuning.growth.crewSpread = growth.Int("crewSpread", 0, crewPlaces);
    tuning.growth.helmetShare = ReadRule(growth, "helmetShare", 0.0f, 1.0f);
    tuning.growth.shieldShare = ReadRule(growth, "shieldShare", 0.0f, 1.0f);
    // The cap is a whole-number division: with 8 crew places it is 1000 / 8 = 125 coins an enemy,
    // so a full raft stays within MaxTreasure.
    tuning.growth.treasurePerEnemy = ReadRule(growth, "treasurePerEnemy", 1.0f, static_cast<float>(MaxTreasure / crewPlaces));
    return tuning;
}

}  // namespace dw
