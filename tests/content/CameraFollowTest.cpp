#include "game/content/RaftGame.h"
#include "game/player/OwnerController.h"
#include "platform/core/GameObject.h"
#include "platform/json/DataFile.h"
#include "platform/render/CameraRig.h"
#include "platform/render/FollowCamera.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

namespace dw {
namespace {

constexpr const char* ShippedCamera = R"("camera": { "speed": 4.0, "offset": [0.0, 22.215288, -18.64084], "isSetYReset": false })";

// The window's view after the player has stepped aside and the camera has had a moment to
// follow, with the camera block of data/player.json replaced by `camera`. The camera is driven
// as the renderer drives it: each frame it takes the game's rig and eases towards its target.
glm::mat4 ViewWith(const std::string& camera) {
    test::TempDir data, save;
    std::filesystem::copy(DataDirectory(), data.Path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path file = data.Path() / "player.json";
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t at = text.find(ShippedCamera);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the shipped camera block changed: update this test";
        return glm::mat4(0.0f);
    }
    text.replace(at, std::string(ShippedCamera).size(), camera);
    std::ofstream(file, std::ios::trunc) << text;

    RaftGameOptions options;
    options.dataDirectory = data.Path();
    options.saveDirectory = save.Path();
    RaftGame game(options);
    gl::FollowCamera view;
    auto frame = [&] {
        game.Frame();
        const CameraRig* rig = game.GetScene().FindComponent<CameraRig>();
        if (!rig) return;
        view.eyeOffset = rig->view.eyeOffset;
        view.focusLift = rig->view.focusLift;
        view.followSharpness = rig->view.followSharpness;
        view.Follow(rig->view.target, RaftGame::FrameTime);
    };
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_NE(game.GetScene().FindComponent<CameraRig>(), nullptr) << "the raft scene places the camera's rig";
    if (OwnerController* player = game.Player()) {
        GameObject& body = player->gameObject();
        body.SetPosition(body.Position() + glm::vec3(2.0f, 1.0f, 3.0f));
    }
    for (int i = 0; i < 10; ++i) frame();
    return view.View();
}

struct CameraValueCase {
    const char* name;
    const char* camera;
};

void PrintTo(const CameraValueCase& c, std::ostream* out) { *out << c.name; }

class CameraFollowTest : public ::testing::TestWithParam<CameraValueCase> {};

// Every value of the camera block changes what the window shows.
TEST_P(CameraFollowTest, EachCameraValueChangesTheView) {
    static const glm::mat4 shipped = ViewWith(ShippedCamera);
    const glm::mat4 changed = ViewWith(GetParam().camera);
    EXPECT_NE(changed, shipped) << GetParam().camera;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CameraFollowTest,
    ::testing::Values(
        CameraValueCase{"a slower camera", R"("camera": { "speed": 1.0, "offset": [0.0, 22.215288, -18.64084], "isSetYReset": false })"},
        CameraValueCase{"an eye nearer the deck", R"("camera": { "speed": 4.0, "offset": [0.0, 14.0, -10.0], "isSetYReset": false })"},
        CameraValueCase{"following at deck height", R"("camera": { "speed": 4.0, "offset": [0.0, 22.215288, -18.64084], "isSetYReset": true })"}),
    [](const ::testing::TestParamInfo<CameraValueCase>& param) { return test::CaseName(param.param.name); });

// The shipped values give the picture the window has always drawn: the eye 50 degrees above the
// horizon, 29 m from the point half a metre over the player.
TEST(CameraFollowDefaultsTest, ShippedValuesAreTheDefaultView) {
    const PlayerTuning tuning = PlayerTuning::Load(DataDirectory());
    EXPECT_EQ(tuning.cameraOffset, CameraView::DefaultEyeOffset());
    EXPECT_EQ(tuning.cameraSpeed, CameraView().followSharpness);
    EXPECT_FALSE(tuning.cameraSetYReset);
}

}  // namespace
}  // namespace dw
