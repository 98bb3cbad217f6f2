#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace dw {
namespace {

// The folders from the top down, as docs/ARCHITECTURE.md draws them: a file may include its own
// folder and those below it, never one above.
const std::vector<std::string_view> Layers = {
    "app",
    "game/autoplay",
    "game/content",
    "game/tutorial",
    "game/battle",
    "game/stations",
    "game/feedback",
    "game/player",
    "game/match",
    "game/start",
    "platform/ui/draw",
    "platform/render/gl",
    "platform/ui/fonts",
    "platform",
};

// The rank of the folder that holds a path ("game/battle/X.h"); the deepest named folder wins,
// so "platform/render/gl/X.h" is not counted as plain platform. -1 when no layer holds it.
int LayerOf(std::string_view path) {
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < Layers.size(); ++i) {
        const std::string_view layer = Layers[i];
        if (path.size() > layer.size() && path.starts_with(layer) && path[layer.size()] == '/' &&
            layer.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = layer.size();
        }
    }
    return best;
}

std::filesystem::path SourceRoot() { return std::filesystem::path(APP_SOURCE_DATA_DIR).parent_path(); }

TEST(IncludeOrderTest, FoldersAreRankedByTheirDeepestLayer) {
    struct Case {
        std::string_view path;
        std::string_view layer;
    };
    const Case cases[] = {
        {"app/Hud.cpp", "app"},
        {"app/headless/NoWindow.cpp", "app"},
        {"game/battle/GameManagerBattle.cpp", "game/battle"},
        {"game/start/GameManager.h", "game/start"},
        {"platform/render/gl/SceneRenderer.cpp", "platform/render/gl"},
        {"platform/render/Material.h", "platform"},
        {"platform/ui/draw/UiRenderer.h", "platform/ui/draw"},
        {"platform/ui/Canvas.h", "platform"},
    };
    for (const Case& c : cases) {
        const int rank = LayerOf(c.path);
        ASSERT_GE(rank, 0) << c.path;
        EXPECT_EQ(Layers[static_cast<size_t>(rank)], c.layer) << c.path;
    }
    EXPECT_EQ(LayerOf("game/newfolder/X.h"), -1) << "a folder the order does not name is no layer";
    EXPECT_EQ(LayerOf("gamestart/X.h"), -1);
}

// Every include between the project's folders points down the order: no arrow from platform/ to
// game/, from game/ to app/, or from a folder of the game to one above it.
TEST(IncludeOrderTest, EveryIncludePointsDownTheLayers) {
    const std::filesystem::path root = SourceRoot();
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> against;
    int files = 0, arrows = 0;
    for (const char* top : {"app", "game", "platform"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            const std::string file = entry.path().lexically_relative(root).generic_string();
            const int from = LayerOf(file);
            if (from < 0) {
                against.push_back(file + " lies in a folder the order does not name");
                continue;
            }
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[1].str();
                const int to = LayerOf(target);
                if (to < 0) continue;  // a library's header or one beside the file
                ++arrows;
                if (to < from) {
                    against.push_back(file + " -> " + target + " (" + std::string(Layers[static_cast<size_t>(from)]) +
                                      " may not include " + std::string(Layers[static_cast<size_t>(to)]) + ")");
                }
            }
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_GT(arrows, 500);
    std::string list;
    for (const std::string& a : against) list += "\n  " + a;
    EXPECT_TRUE(against.empty()) << against.size() << " includes point up the layers:" << list;
}

// The engine knows no game: no text in platform/ names one of the game's objects, items,
// stations or materials, and no line names the product at all (its folder, logger and
// environment names come from the build).
TEST(IncludeOrderTest, PlatformNamesNothingOfTheGame) {
    const std::filesystem::path root = SourceRoot();
    const std::regex gameName(
        R"re("[^"]*\b(Player|Raft|Planks|Fish|Wood|Metal|Gold|CrewHR|CrewHRItem|WeaponBox|Store|BotCrew|UnlockPoint|Driftwood)\b[^"]*")re");
    const std::regex productName("driftwood", std::regex::icase);
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "platform")) {
        if (!entry.is_regular_file()) continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (std::regex_search(line, gameName) || std::regex_search(line, productName)) found.push_back(file + ":" + std::to_string(number) + ": " + line);
        }
    }
    std::string list;
    for (const std::string& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "platform/ names the game:" << list;
}

}  // namespace
}  // namespace dw
