/*
 * Runs whole games on a temporary save folder and compares their live state with what reaches the
 * store on disk. A test gets its game from Start() and reads the stored keys through OnDisk(),
 * both working on the fixture's one folder. Where a second run matters, the first game is
 * destroyed before the next starts, because its end writes the save. The debug console test needs
 * no game and drives its component in a bare scene.
 */
#include "game/content/RaftGame.h"
#include "game/player/StackController.h"
#include "game/start/DataManager.h"
#include "game/start/DebugConsoleManager.h"
#include "game/start/GameManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/SqliteReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// GoogleTest builds a new fixture for each test, so no save carries over between tests. The game
// is a local of the test body and is therefore destroyed, with its last save, while dir still
// exists.
class GameManagerTest : public ::testing::Test {
protected:
    std::map<std::string, std::string> OnDisk() const { return test::ReadPrefsFile(dir.Path() / PrefsStore::FileName); }
    // A second call within one test starts on whatever the earlier game left in the folder.
    std::unique_ptr<RaftGame> Start() {
        RaftGameOptions options;
        options.saveDirectory = dir.Path();
        return std::make_unique<RaftGame>(options);
    }

    test::TempDir dir;
};

TEST_F(GameManagerTest, FirstStartLaysTheTenInitialCoinsOnTheFloor) {
    auto game = Start();
    ASSERT_NE(game->GroundStack(), nullptr);
    EXPECT_EQ(GameManager::Instance(), game->Director());
    EXPECT_EQ(game->GroundStack()->data, game->Data().groundGoldStack);
    EXPECT_EQ(game->GroundStack()->items.size(), 10u);
    for (const auto& item : game->GroundStack()->items) {
        ASSERT_TRUE(item);
        EXPECT_EQ(item->data->type, "Gold");
        EXPECT_TRUE(item->data->received);
    }
    const auto& application = game->GetScene().Application();
    EXPECT_EQ(application.targetFrameRate, 60);
    EXPECT_EQ(application.vSyncCount, 0);
    EXPECT_TRUE(application.runInBackground);
}

TEST_F(GameManagerTest, PauseSavesAndResumeNeitherSavesNorReloads) {
    auto game = Start();
    game->Frame();
    EXPECT_EQ(OnDisk().count("login"), 0u) << "nothing reaches the disk before the first save";

    game->Data().playerGoldAmount->SetValue(7);
    game->Pause(true);
    EXPECT_EQ(OnDisk().at("playerGoldAmount"), "7");

    // 9 differs from the stored 7, so either mistake shows: a save on resume would put 9 on disk,
    // a reload would bring the value back to 7.
    game->Data().playerGoldAmount->SetValue(9);
    game->Pause(false);
    EXPECT_EQ(OnDisk().at("playerGoldAmount"), "7") << "coming back must not save";
    EXPECT_EQ(game->Data().playerGoldAmount->Value(), 9) << "coming back must not reload";
}

TEST_F(GameManagerTest, EndingTheSceneSavesAndTheNextRunLoadsIt) {
    {
        // The inner scope destroys this game before the disk is read.
        auto game = Start();
        game->RunSeconds(0.5);
        game->Data().playerLevel->SetValue(3);
    }
    EXPECT_EQ(OnDisk().at("playerLevel"), "3");
    auto game = Start();
    EXPECT_EQ(game->Data().playerLevel->Value(), 3);
    EXPECT_EQ(game->GroundStack()->items.size(), 10u) << "the floor coins come back from the save";
}

TEST_F(GameManagerTest, SeaStartsUnscrolledEvenIfAnEarlierBattleLeftItScrolled) {
    auto game = Start();
    ASSERT_TRUE(game->Director()->waterShader);
    auto material = game->Director()->waterShader->sharedMaterial;
    // A non-zero offset is set before the first frame, so the zero read afterwards must come from
    // a reset.
    material->SetTextureOffset(GameManager::SurfaceNoiseProperty, {3.5f, -1.0f});
    EXPECT_EQ(game->Director()->WaterOffsetDuration(), 0.0f) << "set at the first frame, not at wake-up";

    game->Frame();
    EXPECT_EQ(material->GetTextureOffset(GameManager::SurfaceNoiseProperty), glm::vec2(0.0f));
    EXPECT_EQ(game->Director()->WaterOffsetDuration(), 4.0f);
}

TEST_F(GameManagerTest, SettingsButtonOpensThePublishingSettingsScreen) {
    auto game = Start();
    EXPECT_FALSE(game->Publishing().IsSettingsVisible());
    game->Director()->ButtonSettings();
    EXPECT_TRUE(game->Publishing().IsSettingsVisible());
}

TEST(DebugConsoleManagerTest, ConsoleShowsAtTheSixthPressNotTheFifth) {
    Scene scene;
    GameObject& canvas = scene.CreateObject("LogConsole");
    GameObject& button = scene.CreateObject("ConsoleButton");
    auto& console = button.AddComponent<DebugConsoleManager>();
    console.canvas = &canvas;
    // The canvas has to be assigned before this frame, which hides it.
    scene.Frame(1.0f / 60);
    EXPECT_FALSE(canvas.ActiveSelf()) << "hidden on start";

    // Going on to 8 shows that presses 7 and 8 leave the console open rather than toggling it.
    for (int press = 1; press <= 8; ++press) {
        console.OnButtonClick();
        EXPECT_EQ(canvas.ActiveSelf(), press >= 6) << "after press " << press;
    }
}

}  // namespace
}  // namespace dw
