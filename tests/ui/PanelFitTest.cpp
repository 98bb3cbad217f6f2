// The window's panels laid out on the CPU, without a window; built only with the window's sources.
#ifdef DRIFTWOOD_FONTS

#include "app/PausedOverlay.h"
#include "app/SettingsScreen.h"
#include "app/Window.h"
#include "platform/services/WindowSettings.h"
#include "platform/ui/fonts/FontSet.h"
#include "tests/support/RaftGameFixture.h"

#include <imgui.h>

namespace dw {
namespace {

// The settings card fits below the "Paused" banner at every window size the game allows and
// every UI size it offers, Close and Quit included.
TEST(PanelFitTest, TheSettingsFitEveryWindowAtEveryUiSize) {
    test::TempDir save;
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    RaftGame game(options);
    game.Publishing().ShowSettings();
    const struct {
        glm::vec2 display;
        int uiScale;
    } cases[] = {
        {{app::Window::MinimumWidth, app::Window::MinimumHeight}, WindowSettings::MaxUiScale},
        {{app::Window::MinimumWidth, app::Window::MinimumHeight}, WindowSettings::MinUiScale},
        {{1280.0f, 720.0f}, WindowSettings::MaxUiScale},
        {{1920.0f, 1080.0f}, WindowSettings::MaxUiScale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.display.x)) + "x" + std::to_string(static_cast<int>(c.display.y)) +
                     " at " + std::to_string(c.uiScale) + "%");
        ImGuiContext* context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = {c.display.x, c.display.y};
        io.DeltaTime = 1.0f / 60.0f;
        {
            ui::FontSet fonts(*io.Fonts, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18.0f},
                              {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40.0f});
            unsigned char* pixels = nullptr;
            int w = 0, h = 0;
            io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
            const float scale = static_cast<float>(c.uiScale) / 100.0f;
            ImGui::GetStyle().ScaleAllSizes(scale);
            io.FontGlobalScale = scale;
            const app::WindowFonts windowFonts{fonts.Regular(), fonts.Bold()};
            app::SettingsScreen screen;
            WindowSettings settings;
            float banner = 0.0f;
            for (int frame = 0; frame < 6; ++frame) {
                ImGui::NewFrame();
                screen.Draw(game.Publishing(), game.Data(), settings, windowFonts);
                banner = app::PausedOverlay::BannerBottom(windowFonts);
                ImGui::EndFrame();
            }
            EXPECT_GE(screen.Top(), banner) << "the banner covers the card's title";
            EXPECT_LE(screen.Bottom(), c.display.y) << "Close and Quit are cut off";
            EXPECT_GT(screen.Fit(), 0.4f) << "shrunk past reading";
        }
        ImGui::DestroyContext(context);
    }
}

}  // namespace
}  // namespace dw

#endif
