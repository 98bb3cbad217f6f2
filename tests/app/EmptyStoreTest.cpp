// A game killed in its very first start, before the store made its tables, leaves a prefs.sqlite3
// with none: the game starts a new game on it, and prefs dump and prefs get read it as a save with
// no keys.
#ifdef DRIFTWOOD_EXE

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace dw {
namespace {

TEST(EmptyStoreTest, AStoreWithoutTablesReadsAsASaveWithNoKeys) {
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> stores = {
        {"an empty file", [](const std::filesystem::path& file) { std::ofstream{file}; }},
        {"a database in WAL mode without tables",
         [](const std::filesystem::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const auto& [name, make] : stores) {
        SCOPED_TRACE(name);
        test::TempDir save, scratch;
        make(save.Path() / "prefs.sqlite3");
        const std::string dir = save.Path().string();

        const auto dump = test::RunDriftwood({"prefs", "dump", "--data-dir", dir}, scratch.Path());
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        EXPECT_EQ(dump.out, "");
        const auto get = test::RunDriftwood({"prefs", "get", "login", "--data-dir", dir}, scratch.Path());
        EXPECT_EQ(get.exitCode, 3) << get.err;
        EXPECT_NE(get.err.find("no key \"login\""), std::string::npos) << get.err;

        const auto start = test::RunDriftwood({"sim", "--seconds", "0.2", "--data-dir", dir}, scratch.Path());
        EXPECT_EQ(start.exitCode, 0) << start.err;
        const auto after = test::RunDriftwood({"prefs", "get", "login", "--data-dir", dir}, scratch.Path());
        EXPECT_EQ(after.out, "0\n") << after.err;
    }
}

}  // namespace
}  // namespace dw

#endif  // DRIFTWOOD_EXE
