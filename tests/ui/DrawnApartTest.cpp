// The canvas drawer and the window's own screens share the screen without being told of each
// other: what a screen draws its own way is marked in the scene.
#ifdef DRIFTWOOD_FONTS

#include "game/content/RaftGame.h"
#include "game/battle/BattleMapController.h"
#include "game/player/GoldView.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/draw/CanvasDrawer.h"
#include "platform/ui/fonts/FontSet.h"
#include "tests/support/RaftGameFixture.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <memory>

namespace dw {
namespace {

// Vertices the canvas drawer sends for a screen canvas holding one text, with the canvas or the
// text marked as drawn by a screen of its own.
int VerticesDrawn(bool canvasApart, bool textApart) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {1280.0f, 720.0f};
    io.DeltaTime = 1.0f / 60.0f;
    int vertices = 0;
    {
        ui::FontSet fonts(*io.Fonts, ui::FontSet::Face{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18.0f},
                          ui::FontSet::Face{"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40.0f});
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        ui::CanvasDrawer drawer(fonts.Regular(), fonts.Bold());
        Scene scene;
        GameObject& root = scene.CreateObject("Screen");
        auto& canvas = root.AddComponent<Canvas>();
        canvas.space = Canvas::Space::Screen;
        canvas.drawnApart = canvasApart;
        GameObject& label = scene.CreateObject("Label", &root);
        label.AddComponent<RectTransform>().size = {200.0f, 40.0f};
        auto& text = label.AddComponent<UIText>();
        text.text = "123";
        text.drawnApart = textApart;
        scene.Frame(1.0f / 60.0f);
        ImGui::NewFrame();
        drawer.Draw(scene, glm::mat4(1.0f));
        ImGui::Render();
        vertices = ImGui::GetDrawData()->TotalVtxCount;
    }
    ImGui::DestroyContext(context);
    return vertices;
}

TEST(DrawnApartTest, TheCanvasDrawerLeavesWhatAScreenOfItsOwnDraws) {
    struct Case {
        const char* name;
        bool canvasApart;
        bool textApart;
        bool drawn;
    };
    const Case cases[] = {
        {"neither marked", false, false, true},
        {"the text marked", false, true, false},
        {"the canvas marked", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VerticesDrawn(c.canvasApart, c.textApart) > 0, c.drawn) << c.name;
    }
}

// The window's HUD draws the gold counter and its battle map screen the map: the game marks
// both, or the canvas drawer would draw them a second time under the window's.
class DrawnApartGameTest : public test::RaftGameFixture {};

TEST_F(DrawnApartGameTest, TheRaftGameMarksWhatTheWindowDrawsItsOwnWay) {
    StartGame();
    Frames(1);
    Scene& scene = game->GetScene();
    const GoldView* gold = scene.FindComponent<GoldView>();
    ASSERT_TRUE(gold && gold->text);
    EXPECT_TRUE(gold->text->drawnApart);
    const BattleMapController* map = game->BattleMap();
    ASSERT_TRUE(map);
    const Canvas* canvas = map->gameObject().GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->drawnApart);
}

}  // namespace
}  // namespace dw

#endif
