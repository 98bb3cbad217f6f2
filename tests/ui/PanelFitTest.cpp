// The window's panels laid out on the CPU, without a window; built only with the window's sources.
#ifdef DRIFTWOOD_FONTS

#include "app/AdvertOverlay.h"
#include "app/BattleBanner.h"
#include "app/BattleMapScreen.h"
#include "app/GoalPanel.h"
#include "app/Hud.h"
#include "app/PausedOverlay.h"
#include "app/SaveBanner.h"
#include "app/SettingsScreen.h"
#include "app/Window.h"
#include "game/tutorial/GoalGuide.h"
#include "platform/services/WindowSettings.h"
#include "platform/ui/fonts/FontSet.h"
#include "tests/support/RaftGameFixture.h"

#include <imgui.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dw {
namespace {

// A window size the game allows and a UI size it offers.
struct WindowCase {
    glm::vec2 display;
    int uiScale;
};

// The smallest window at the largest and the smallest UI size, then `between`, then a large
// window at the largest UI size.
std::vector<WindowCase> Windows(const std::vector<WindowCase>& between = {}) {
    const glm::vec2 smallest{app::Window::MinimumWidth, app::Window::MinimumHeight};
    std::vector<WindowCase> cases = {{smallest, WindowSettings::MaxUiScale}, {smallest, WindowSettings::MinUiScale}};
    cases.insert(cases.end(), between.begin(), between.end());
    cases.push_back({{1920.0f, 1080.0f}, WindowSettings::MaxUiScale});
    return cases;
}

// The settings card fits below the "Paused" banner at every window size the game allows and
// every UI size it offers, Close and Quit included.
TEST(PanelFitTest, TheSettingsFitEveryWindowAtEveryUiSize) {
    test::TempDir save;
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    RaftGame game(options);
    game.Publishing().ShowSettings();
    for (const WindowCase& c : Windows({{{1280.0f, 720.0f}, WindowSettings::MaxUiScale}})) {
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

using Box = std::pair<glm::vec2, glm::vec2>;

// Lays out a few frames of `draw` in a window of `display` at `uiScale` % as the window sets it
// up, and returns what the last frame drew.
Box LaidOut(glm::vec2 display, int uiScale, const std::function<Box(const app::WindowFonts&)>& draw) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {display.x, display.y};
    io.DeltaTime = 1.0f / 60.0f;
    Box box;
    {
        ui::FontSet fonts(*io.Fonts, {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18.0f},
                          {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 40.0f});
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        const float scale = static_cast<float>(uiScale) / 100.0f;
        ImGui::GetStyle().ScaleAllSizes(scale);
        io.FontGlobalScale = scale;
        const app::WindowFonts windowFonts{fonts.Regular(), fonts.Bold()};
        for (int frame = 0; frame < 6; ++frame) {
            ImGui::NewFrame();
            box = draw(windowFonts);
            ImGui::EndFrame();
        }
    }
    ImGui::DestroyContext(context);
    return box;
}

Goal LongGoal() {
    Goal goal;
    goal.text = "Hire crew at the hiring platform, then go to the battle trigger and pick a raft";
    goal.progress = "Chapter 2 - rafts beaten 1 / 5";
    return goal;
}

BattleMapView FullMap() {
    BattleMapView view;
    view.open = true;
    view.alpha = 1.0f;
    view.interactable = true;
    view.chapterNumber = 2;
    view.crewText = "12";
    for (int i = 0; i < 5; ++i) {
        BattleMapMarkerView marker;
        marker.index = i;
        marker.defeated = i == 0;
        marker.rewarded = i == 4;
        marker.enemyText = std::to_string(10 + i * 7);
        marker.goldText = i == 0 ? "" : std::to_string(1000 * (i + 1));
        marker.weapons = {2, 1, i, 1};
        view.markers.push_back(marker);
    }
    return view;
}

struct Screen {
    const char* name;
    std::function<Box(const app::WindowFonts&)> draw;
    bool underTheSettingsButton = false;  // its frame would reach the button's corner
};

// Every screen besides the settings, each drawn as full as the game makes it.
std::vector<Screen> Screens(RaftGame& game) {
    auto map = std::make_shared<app::BattleMapScreen>();
    auto advert = std::make_shared<app::AdvertOverlay>();
    return {
        {"goal panel", [](const app::WindowFonts& fonts) { return app::GoalPanel::Draw(LongGoal(), fonts); }},
        {"battle won banner",
         [](const app::WindowFonts& fonts) {
             BattleOutcome outcome;
             outcome.won = true;
             outcome.treasure = 123456;
             outcome.crewLeft = 20;
             return app::BattleBanner::Draw(outcome, 1.0, fonts);
         }},
        {"battle lost banner",
         [](const app::WindowFonts& fonts) {
             BattleOutcome outcome;
             outcome.crewLost = 30;
             outcome.lostWeapons = {10, 8, 7, 5};
             outcome.playerFell = true;
             return app::BattleBanner::Draw(outcome, 1.0, fonts);
         }},
        {"save banner",
         [](const app::WindowFonts& fonts) {
             return app::SaveBanner::Draw("cannot write /home/player/.local/share/driftwood/save.json: " + std::string(120, 'x'), fonts);
         }},
        {"advert card",
         [&game, advert](const app::WindowFonts& fonts) {
             advert->Draw(game.Publishing(), fonts);
             return advert->Card();
         }},
        {"battle map",
         [map](const app::WindowFonts& fonts) {
             map->Draw(FullMap(), fonts, nullptr, nullptr);
             const glm::vec4 chart = map->Chart().value_or(glm::vec4(0.0f));
             return Box{{chart.x, chart.y}, {chart.z, chart.w}};
         },
         true},
    };
}

std::string Named(const char* screen, glm::vec2 display, int uiScale) {
    return std::string(screen) + " in " + std::to_string(static_cast<int>(display.x)) + "x" +
           std::to_string(static_cast<int>(display.y)) + " at " + std::to_string(uiScale) + "%";
}

// Each screen lies wholly in the window at every window size the game allows and every UI size
// it offers.
TEST(PanelFitTest, EveryScreenFitsEveryWindowAtEveryUiSize) {
    test::TempDir save;
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    RaftGame game(options);
    game.Publishing().ShowRewarded([](bool) {});
    ASSERT_TRUE(game.Publishing().Current()) << "no advert to lay out";
    for (const Screen& screen : Screens(game)) {
        for (const WindowCase& c : Windows()) {
            SCOPED_TRACE(Named(screen.name, c.display, c.uiScale));
            const auto [min, max] = LaidOut(c.display, c.uiScale, screen.draw);
            EXPECT_GT(max.x - min.x, 0.0f) << "nothing drawn";
            EXPECT_GE(min.x, 0.0f);
            EXPECT_GE(min.y, 0.0f);
            EXPECT_LE(max.x, c.display.x);
            EXPECT_LE(max.y, c.display.y);
            if (screen.underTheSettingsButton) {
                EXPECT_GE(min.x, app::Hud::SettingsButtonRight(static_cast<float>(c.uiScale) / 100.0f)) << "under the settings button";
            }
        }
    }
}

// A larger UI size draws each screen larger where the window has room for it: taller, and wider
// unless it spans the window already.
TEST(PanelFitTest, EveryScreenGrowsWithTheUiSize) {
    test::TempDir save;
    RaftGameOptions options;
    options.saveDirectory = save.Path();
    RaftGame game(options);
    game.Publishing().ShowRewarded([](bool) {});
    const glm::vec2 display{1920.0f, 1080.0f};
    for (const Screen& screen : Screens(game)) {
        SCOPED_TRACE(screen.name);
        const auto [min, max] = LaidOut(display, 100, screen.draw);
        const auto [largeMin, largeMax] = LaidOut(display, WindowSettings::MaxUiScale, screen.draw);
        EXPECT_GT(largeMax.y - largeMin.y, (max.y - min.y) * 1.1f) << "no taller";
        if (largeMax.x - largeMin.x < display.x * 0.9f) {
            EXPECT_GT(largeMax.x - largeMin.x, (max.x - min.x) * 1.1f) << "no wider";
        }
    }
}

// The goal panel never grows out of the corner the HUD keeps clear of world labels for it.
TEST(PanelFitTest, TheGoalPanelStaysInItsReservedCorner) {
    for (const WindowCase& c : Windows({{{1280.0f, 720.0f}, 100}})) {
        SCOPED_TRACE(Named("goal panel", c.display, c.uiScale));
        const auto [min, max] = LaidOut(c.display, c.uiScale, [](const app::WindowFonts& fonts) {
            return app::GoalPanel::Draw(LongGoal(), fonts);
        });
        const auto [reservedMin, reservedMax] = app::GoalPanel::Reserved(c.display, static_cast<float>(c.uiScale) / 100.0f);
        EXPECT_GE(min.x, reservedMin.x);
        EXPECT_GE(min.y, reservedMin.y);
        EXPECT_LE(max.x, reservedMax.x);
        EXPECT_LE(max.y, reservedMax.y);
    }
}

// The battle map is drawn over the HUD's strip along the top, so it keeps below it: the gold
// counter stays in sight beside the chart's gold prices, at every UI size and window.
TEST(PanelFitTest, TheBattleMapKeepsBelowTheGoldCounter) {
    const glm::vec2 displays[] = {{app::Window::MinimumWidth, app::Window::MinimumHeight},
                                  {1024.0f, 768.0f},
                                  {1280.0f, 720.0f},
                                  {1920.0f, 1080.0f}};
    auto map = std::make_shared<app::BattleMapScreen>();
    for (const glm::vec2 display : displays) {
        for (int uiScale = WindowSettings::MinUiScale; uiScale <= WindowSettings::MaxUiScale; uiScale += 5) {
            SCOPED_TRACE(Named("battle map", display, uiScale));
            const auto [min, max] = LaidOut(display, uiScale, [map](const app::WindowFonts& fonts) {
                map->Draw(FullMap(), fonts, nullptr, nullptr);
                const glm::vec4 chart = map->Chart().value_or(glm::vec4(0.0f));
                return Box{{chart.x, chart.y}, {chart.z, chart.w}};
            });
            const auto strip = app::Hud::Reserved(display, static_cast<float>(uiScale) / 100.0f).front();
            EXPECT_GE(min.y, strip.second.y) << "the chart covers the gold counter";
            EXPECT_LE(max.y, display.y);
        }
    }
}

}  // namespace
}  // namespace dw

#endif
