/*
 * Reads the chapter data file into a ChapterTuning and rejects values the battle could not be
 * built from. Load takes the sections in a fixed order, because the number of crew places read
 * from the enemy raft limits the designed crews, the random crew sizes and the gold per enemy that
 * follow. The helpers handle single entries and report a bad one through the node it came from, so
 * the failure names its field.
 */
#include "game/content/ChapterTuning.h"

#include "platform/json/DataFile.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <string>

namespace dw {

namespace {

constexpr int MaxTreasure = 1000;  // coins; a pile beyond that would bury the deck

// The failure messages in ReadWeapon and ReadRaft spell these names out, so a new weapon has to be
// added there too.
const std::map<std::string, WeaponType> Weapons = {{"None", WeaponType::None},
                                                   {"Sword", WeaponType::Sword},
                                                   {"SwordShield", WeaponType::SwordShield},
                                                   {"SwordShieldHelmet", WeaponType::SwordShieldHelmet}};

// Counts on Fail not returning: going on after a failed lookup would dereference the map's end
// iterator.
WeaponType ReadWeapon(const DataNode& node, const std::string& field) {
    const std::string name = node.String(field);
    auto found = Weapons.find(name);
    if (found == Weapons.end()) {
        node.Fail(field, "expected \"None\", \"Sword\", \"SwordShield\" or \"SwordShieldHelmet\", found " + QuoteShort(Json(name)));
    }
    return found->second;
}

DesignedRaft ReadRaft(const DataNode& node, int crewPlaces) {
    DesignedRaft raft;
    if (!node.Has("crew")) node.Fail("crew", "missing");
    // The list holds bare strings rather than objects, so it is read as raw JSON and checked by
    // hand. The order matters: presence before at(), and array type before the size is trusted as
    // a number of enemies.
    const Json& crew = node.Raw().at("crew");
    if (!crew.is_array()) node.Fail("crew", "expected a list of weapons, one per enemy");
    if (crew.empty()) node.Fail("crew", "a raft needs at least one enemy");
    if (static_cast<int>(crew.size()) > crewPlaces) {
        node.Fail("crew", "has " + std::to_string(crew.size()) + " enemies, but the enemy raft has " +
                              std::to_string(crewPlaces) + " crew places (enemyRaft.crewPlaces)");
    }
    for (size_t i = 0; i < crew.size(); ++i) {
        // Puts the position in the field name, so a bad third entry is reported as crew[2].
        const std::string field = "crew[" + std::to_string(i) + "]";
        if (!crew[i].is_string()) node.Fail(field, "expected a weapon name, found " + QuoteShort(crew[i]));
        auto found = Weapons.find(crew[i].get<std::string>());
        if (found == Weapons.end()) {
            node.Fail(field, "expected \"None\", \"Sword\", \"SwordShield\" or \"SwordShieldHelmet\", found " +
                                 QuoteShort(crew[i]));
        }
        raft.crew.push_back(found->second);
    }
    raft.treasure = node.Int("treasure", 1, MaxTreasure);
    return raft;
}

glm::vec3 ReadFacing(const DataNode& node, const std::string& field) {
    glm::vec3 facing = node.Vec3(field);
    // Height is dropped before the length test, so (0, 5, 0) is refused instead of giving a
    // division by zero in normalize. A valid (3, 1, 4) becomes (0.6, 0, 0.8).
    facing.y = 0.0f;
    if (glm::length(facing) < 0.001f) node.Fail(field, "must point somewhere along the deck (x or z not 0)");
    return glm::normalize(facing);
}

// True for 4.0 and false for 2.5; NaN also gives false, since it never equals itself.
bool IsWhole(float value) { return std::floor(value) == value; }

}  // namespace

ChapterTuning ChapterTuning::Load(const std::filesystem::path& dataDirectory) {
    const DataNode file = LoadDataFile(dataDirectory / FileName);
    ChapterTuning tuning;

    const DataNode raft = file.Object("enemyRaft");
    tuning.enemyRaft.deckSize = raft.Vec3("deckSize");
    if (tuning.enemyRaft.deckSize.x < 2.0f || tuning.enemyRaft.deckSize.z < 2.0f) {
        raft.Fail("deckSize", "the deck must be at least 2 m by 2 m");
    }
    // Asking for at least one place also keeps the division by crewPlaces further down from
    // dividing by zero.
    for (const DataNode& place : raft.Array("crewPlaces", 1)) tuning.enemyRaft.crewPlaces.push_back(place.Vec3("position"));
    tuning.enemyRaft.treasure = ReadStackLayout(raft.Object("treasure"), MaxTreasure);
    tuning.enemyRaft.treasureTriggerRadius = raft.Float("treasureTriggerRadius", 0.1f, 10.0f);
    tuning.enemyRaft.sinkDuration = raft.Float("sinkDuration", 0.1f, 60.0f);
    tuning.enemyRaft.sinkDepth = raft.Float("sinkDepth", 0.1f, 100.0f);
    tuning.enemyRaft.color = raft.Vec3("color");
    const int crewPlaces = static_cast<int>(tuning.enemyRaft.crewPlaces.size());

    const DataNode crew = file.Object("enemyCrew");
    tuning.enemyCrew.movementSpeed = crew.Float("movementSpeed", 0.01f, 100.0f);
    tuning.enemyCrew.rotateSpeed = crew.Float("rotateSpeed", 0.0f, 1000.0f);
    const DataNode body = crew.Object("body");
    tuning.enemyCrew.bodyMass = body.Float("mass", 0.01f, 1000.0f);
    tuning.enemyCrew.bodyDamping = body.Float("linearDamping", 0.0f, 100.0f);
    tuning.enemyCrew.bodyRadius = body.Float("radius", 0.05f, 5.0f);
    tuning.enemyCrew.color = crew.Vec3("color");

    const std::vector<DataNode> chapters = file.Array("chapters", 1);
    for (const DataNode& chapter : chapters) {
        const std::vector<DataNode> rafts = chapter.Array("rafts");
        // The count must match exactly, because the map has a fixed set of markers and each takes
        // one raft.
        if (static_cast<int>(rafts.size()) != MaxEnemyInfoCount) {
            chapter.Fail("rafts", "has " + std::to_string(rafts.size()) + " rafts; a chapter has exactly " +
                                      std::to_string(MaxEnemyInfoCount) + ", one per marker of the map");
        }
        std::vector<DesignedRaft> designed;
        for (const DataNode& entry : rafts) designed.push_back(ReadRaft(entry, crewPlaces));
        tuning.chapters.push_back(std::move(designed));
    }

    const DataNode random = file.Object("randomChapters");
    tuning.minimumCrewCount = random.Int("minimumCrewCount", 1, crewPlaces);
    tuning.maximumCrewCount = random.Int("maximumCrewCount", 1, crewPlaces);
    // Each bound was checked only against the crew places, so their order needs its own test.
    // Equal values pass and give crews of one fixed size.
    if (tuning.maximumCrewCount < tuning.minimumCrewCount) {
        random.Fail("maximumCrewCount", "is below minimumCrewCount " + std::to_string(tuning.minimumCrewCount));
    }
    // Integer division keeps a full crew's gold within MaxTreasure: with 6 places the limit is
    // 166, and 6 times 166 is 996 coins.
    tuning.goldAmountPerCrewMember = random.Int("goldAmountPerCrewMember", 1, MaxTreasure / crewPlaces);
    tuning.randomCrewWeapon = ReadWeapon(random, "crewWeapon");

    // A zero-based marker index, hence the upper limit of one less than the count.
    tuning.rewardRaftIndex = file.Int("rewardRaftIndex", 0, MaxEnemyInfoCount - 1);
    tuning.markerAnimationDuration = file.Float("markerAnimationDuration", 0.0f, 10.0f);

    const DataNode stage = file.Object("stage");
    const DataNode lineUp = stage.Object("lineUp");
    tuning.stage.lineUpPoint = lineUp.Vec3("position");
    tuning.stage.lineUpFacing = ReadFacing(lineUp, "facing");
    tuning.stage.lineUpGroundSize = lineUp.Vec2("groundSize");
    // The sizes are stored as floats but count grid cells, so fractions are refused as well as
    // values below 1.
    if (tuning.stage.lineUpGroundSize.x < 1 || tuning.stage.lineUpGroundSize.y < 1 ||
        !IsWhole(tuning.stage.lineUpGroundSize.x) || !IsWhole(tuning.stage.lineUpGroundSize.y)) {
        lineUp.Fail("groundSize", "both sizes must be whole numbers of at least 1");
    }
    tuning.stage.lineUpSpace = lineUp.Vec3("space");
    tuning.stage.enemyRaftParkPoint = stage.Vec3("enemyRaftParkPoint");
    tuning.stage.enemyRaftSpawnPoint = stage.Vec3("enemyRaftSpawnPoint");
    tuning.stage.waterOffsetValue = stage.Vec2("waterOffsetValue");
    tuning.stage.approachCameraOffset = stage.Vec3("approachCameraOffset");
    return tuning;
}

}  // namespace dw
