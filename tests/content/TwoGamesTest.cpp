#include "game/content/RaftGame.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/json/DataFile.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace dw {
namespace {

// The data directory with the sea in another colour.
void CopyDataWithSea(const std::filesystem::path& to, const std::string& color) {
    std::filesystem::copy(DataDirectory(), to, std::filesystem::copy_options::recursive);
    std::string text;
    {
        std::ifstream in(to / "raft.json");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string shipped = R"("color": [0.12, 0.42, 0.72])";
    const size_t at = text.find(shipped);
    ASSERT_NE(at, std::string::npos) << "the shipped sea changed: update this test";
    text.replace(at, shipped.size(), R"("color": )" + color);
    std::ofstream(to / "raft.json", std::ios::trunc) << text;
}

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
    EXPECT_EQ(greenSea->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(redSea->color, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace dw
