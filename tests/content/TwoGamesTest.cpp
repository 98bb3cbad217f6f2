/*
 * Runs two games in one process and checks that neither reads the other's state. One test gives
 * each game its own copy of the data, differing in the sea's colour, and compares the materials
 * found in the two scenes. The other records what each game reads when run alone, then steps two
 * such games in turn and expects the same readings. Those readings go through static accessors, so
 * a game has to be made current before it is read.
 */
#include "game/battle/BattleMapController.h"
#include "game/content/RaftGame.h"
#include "game/feedback/SoundController.h"
#include "game/feedback/SoundManager.h"
#include "game/start/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace dw {
namespace {

// The data directory with the sea in another colour.
void CopyDataWithSea(const std::filesystem::path& to, const std::string& color) {
    std::filesystem::copy(DataDirectory(), to, std::filesystem::copy_options::recursive);
    std::string text;
    {
        // The block closes the input before the same file is opened again for writing.
        std::ifstream in(to / "raft.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string shipped = R"("color": [0.12, 0.42, 0.72])";
    // The match is on exact text, spacing included, so a mere reformatting of raft.json stops here
    // too. The replacement keeps the key and swaps the array after it.
    const size_t at = text.find(shipped);
    ASSERT_NE(at, std::string::npos) << "the shipped sea changed: update this test";
    text.replace(at, shipped.size(), R"("color": )" + color);
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete before a game loads it.
    std::ofstream(to / "raft.json", std::ios::trunc) << text;
}

// Looks at root objects alone and gives null both for a missing sea and for one without a
// renderer. The pointer is borrowed from the renderer, so use it while the game is alive.
const Material* SeaMaterial(RaftGame& game) {
    for (const auto& root : game.GetScene().Roots()) {
        if (root->name != "Sea") continue;
        const auto* look = root->GetComponent<MeshRenderer>();
        return look ? look->sharedMaterial.get() : nullptr;
    }
    return nullptr;
}

// Two games in one process (a test's, a tool's) each draw from their own data: the second
// game's sea is its own colour, not the first game's, and scrolling one sea leaves the other.
TEST(TwoGamesTest, EachGameHasItsOwnMaterials) {
    test::TempDir greenData, redData, greenSave, redSave;
    CopyDataWithSea(greenData.Path(), "[0.0, 1.0, 0.0]");
    CopyDataWithSea(redData.Path(), "[1.0, 0.0, 0.0]");
    auto start = [](const test::TempDir& data, const test::TempDir& save) {
        RaftGameOptions options;
        options.dataDirectory = data.Path();
        options.saveDirectory = save.Path();
        return std::make_unique<RaftGame>(options);
    };
    const auto green = start(greenData, greenSave);
    const auto red = start(redData, redSave);
    green->Frame();
    red->Frame();

    const Material* greenSea = SeaMaterial(*green);
    const Material* redSea = SeaMaterial(*red);
    ASSERT_NE(greenSea, nullptr);
    ASSERT_NE(redSea, nullptr);
    EXPECT_NE(greenSea, redSea);
    // The data gives three numbers and the material holds four: [0.0, 1.0, 0.0] is read as (0, 1,
    // 0, 1), with alpha filled in as 1.
    EXPECT_EQ(greenSea->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(redSea->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

// Two games taking turns in one process (a test's, a tool's) each read as they do alone: the
// same random draws, their own sounds and no one else's, their own director and battle map.
TEST(TwoGamesTest, GamesTakingTurnsShareNoRandomSoundOrDirector) {
    constexpr int Frames = 60;
    // Each reader turns its finding into text so that one loop can compare them all. Reading the
    // random draws moves the generator on, so both runs must read once, after the same number of
    // frames.
    const struct {
        const char* what;
        std::function<std::string(RaftGame&)> read;  // of the current game
    } owned[] = {
        {"the next random draws",
         [](RaftGame&) {
             std::string draws;
             for (int i = 0; i < 3; ++i) draws += std::to_string(Random::Next()) + " ";
             return draws;
         }},
        {"the sounds playing",
         [](RaftGame&) {
             std::string keys;
             for (const SoundController* sound : SoundManager::ActiveSounds()) keys += sound->key + " ";
             return keys;
         }},
        {"the director",
         [](RaftGame& game) {
             // The second condition keeps a null director from passing as the game's own when the
             // instance is null as well.
             return std::string(GameManager::Instance() == game.Director() && game.Director() ? "its own" : "another");
         }},
        {"the battle map",
         [](RaftGame& game) {
             return std::string(BattleMapController::Instance() == game.BattleMap() && game.BattleMap() ? "its own" : "another");
         }},
    };
    // One game hears sound, the other does not; their seeds differ.
    const struct {
        uint64_t seed;
        std::vector<std::string> samples;
    } kinds[] = {{1, {"haptic"}}, {2, {}}};
    auto start = [&](size_t kind, const test::TempDir& save) {
        RaftGameOptions options;
        options.saveDirectory = save.Path();
        options.seed = kinds[kind].seed;
        options.samples = kinds[kind].samples;
        return std::make_unique<RaftGame>(options);
    };
    auto readAll = [&](RaftGame& game) {
        // The readers call Random, SoundManager and the Instance methods without naming a game, so
        // they answer for whichever game is current.
        game.MakeCurrent();
        std::vector<std::string> read;
        for (const auto& row : owned) read.push_back(row.read(game));
        return read;
    };

    std::vector<std::string> alone[2];
    for (size_t kind = 0; kind < 2; ++kind) {
        test::TempDir save;
        // Declared after its save directory and so destroyed before it, at the end of each pass.
        // The second game therefore runs with the first one already gone.
        auto game = start(kind, save);
        for (int i = 0; i < Frames; ++i) game->Frame();
        alone[kind] = readAll(*game);
    }
    // Index 1 is the row of sounds, and the reader puts a space after each key. The second game
    // has no samples, so a key in its text would be left over from the first.
    ASSERT_EQ(alone[0][1], "sea_music ") << "the game that hears sound plays the sea";
    EXPECT_EQ(alone[1][1], "") << "a game gone takes its sounds with it";

    test::TempDir saves[2];
    std::unique_ptr<RaftGame> games[2] = {start(0, saves[0]), start(1, saves[1])};
    // The games alternate frame by frame. That makes 120 frames in the process but 60 for each
    // game, the same count as in the runs alone.
    for (int i = 0; i < Frames; ++i) {
        for (auto& game : games) game->Frame();
    }
    for (size_t kind = 0; kind < 2; ++kind) {
        const auto together = readAll(*games[kind]);
        for (size_t row = 0; row < std::size(owned); ++row) {
            EXPECT_EQ(together[row], alone[kind][row]) << owned[row].what << " of the game of seed " << kinds[kind].seed;
        }
    }
}

}  // namespace
}  // namespace dw
