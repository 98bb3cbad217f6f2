// A process killed in the middle of a flush must leave the previous complete save or the new
// one, never a mix of generations.

#include "platform/prefs/PrefsStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

namespace dw {
namespace {

constexpr int KeyCount = 200;
constexpr size_t TextSize = 2048;  // bytes per key, about a large record tree
constexpr int Rounds = 10;
constexpr int MaxKillDelayUs = 40000;  // microseconds: the kill lands anywhere in the first few saves
constexpr int FirstSaveGuardMs = 60000;  // milliseconds; a first save takes a few
constexpr const char* GenerationKey = "generation";
constexpr unsigned DefaultSeed = 1;

std::string Key(int index) {
    std::string digits = std::to_string(index);
    return "key" + std::string(3 - digits.size(), '0') + digits;
}

// Different for every generation and key, so a torn or mixed value cannot pass for a whole one.
std::string Text(int generation, int key) {
    std::string text = "gen=" + std::to_string(generation) + ";key=" + std::to_string(key) + ";";
    uint32_t fill = static_cast<uint32_t>(generation * 7919 + key * 104729);
    while (text.size() < TextSize) {
        fill = fill * 1664525u + 1013904223u;
        text += static_cast<char>('a' + (fill >> 24) % 26);
    }
    return text;
}

// The child: save generation after generation as fast as it can and report each finished
// save on the pipe. It never returns into the test runner.
[[noreturn]] void WriteGenerations(const std::filesystem::path& dir, int firstGeneration, int reportFd) {
    try {
        PrefsStore prefs(dir);
        for (int generation = firstGeneration;; ++generation) {
            for (int key = 0; key < KeyCount; ++key) prefs.SetString(Key(key), Text(generation, key));
            prefs.SetInt(GenerationKey, generation);
            prefs.Save();
            if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

// Reads whole generation reports until the pipe closes; returns the last one, or -1.
int LastReported(int fd) {
    int last = -1;
    int generation = 0;
    while (read(fd, &generation, sizeof generation) == sizeof generation) last = generation;
    return last;
}

// The first report, or -1 when the child died or hangs before its first save. The wait is a
// guard against a stuck child, not a measurement.
int FirstReported(int fd) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, FirstSaveGuardMs) != 1) return -1;
    int generation = 0;
    return read(fd, &generation, sizeof generation) == sizeof generation ? generation : -1;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result = "no answer";
    if (sqlite3_step(statement) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

TEST(PrefsCrashTest, KillDuringSavesLeavesOneWholeGeneration) {
    test::TempDir dir;
    // The kill moments come from a seed: a failure names it, and DRIFTWOOD_TEST_SEED=N replays it
    // (soak runs set a new one each round).
    unsigned seed = DefaultSeed;
    if (const char* given = std::getenv("DRIFTWOOD_TEST_SEED")) seed = static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    SCOPED_TRACE("seed " + std::to_string(seed) + " (DRIFTWOOD_TEST_SEED=" + std::to_string(seed) + " replays it)");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killDelayUs(0, MaxKillDelayUs);

    int nextGeneration = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteGenerations(dir.Path(), nextGeneration, fds[1]);
        }
        close(fds[1]);

        // Kill only once the child is in its save loop, not while it opens the store.
        int confirmed = FirstReported(fds[0]);
        if (confirmed >= 0) std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const int later = LastReported(fds[0]);
        close(fds[0]);
        ASSERT_GE(confirmed, 0) << "the writer never finished a save, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;
        if (later >= 0) confirmed = later;

        PrefsStore prefs(dir.Path());
        const int generation = prefs.GetInt(GenerationKey, -1);
        // The save in flight at the kill may have committed before its report was written.
        EXPECT_TRUE(generation == confirmed || generation == confirmed + 1)
            << "stored " << generation << ", last reported " << confirmed;
        int mixed = 0;
        for (int key = 0; key < KeyCount; ++key) {
            if (prefs.GetString(Key(key)) != Text(generation, key)) ++mixed;
        }
        EXPECT_EQ(mixed, 0) << "keys not from generation " << generation;
        EXPECT_EQ(IntegrityCheck(prefs.Path()), "ok");
        nextGeneration = generation + 1;
    }
}

}  // namespace
}  // namespace dw
