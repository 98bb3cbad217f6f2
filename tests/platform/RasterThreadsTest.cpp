/*
 * Covers how the software renderer's threads are spread over the processor cores and how many of
 * them there may be. The first tests check the decisions alone, through Plan and PoolSizeFor, with
 * made-up threads and cores. The others touch the real process: one sets an environment variable
 * and puts it back, the other starts named threads, has KeepApart tie them and reads their
 * affinity from the system.
 */
#include "platform/render/RasterThreads.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dw {
namespace {

using RasterThreads::Thread;
using RasterThreads::Tie;

TEST(RasterThreads, PlanTiesEachThreadToACoreOnlyOnFewCores) {
    struct Case {
        const char* what;
        std::vector<Thread> threads;
        std::vector<int> cores;
        std::vector<Tie> ties;
    };
    // A thread is its id and its number, a tie its id and a core. The number picks the core by its
    // place in the list, starting over at the end: number 2 on cores {0, 1} goes to core 0. An
    // empty result means that the threads stay free.
    const Case cases[] = {
        {"two threads on two cores: one each", {{101, 0}, {102, 1}}, {0, 1}, {{101, 0}, {102, 1}}},
        {"the cores the process was given, not the first ones", {{101, 0}, {102, 1}}, {4, 5}, {{101, 4}, {102, 5}}},
        {"threads listed out of order keep to their own number's core", {{102, 1}, {101, 0}}, {2, 3}, {{101, 2}, {102, 3}}},
        {"more threads than cores take the cores in turn", {{101, 0}, {102, 1}, {103, 2}}, {0, 1}, {{101, 0}, {102, 1}, {103, 0}}},
        {"four cores are still few", {{101, 0}, {102, 1}, {103, 2}, {104, 3}}, {0, 1, 2, 3},
         {{101, 0}, {102, 1}, {103, 2}, {104, 3}}},
        {"one thread cannot crowd another", {{101, 0}}, {0, 1}, {}},
        {"one core: nowhere to spread them", {{101, 0}, {102, 1}}, {3}, {}},
        {"many cores: the scheduler finds room itself", {{101, 0}, {102, 1}}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"no threads, no ties", {}, {0, 1}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RasterThreads::Plan(c.threads, c.cores), c.ties) << c.what;
    }
}

TEST(RasterThreads, PoolIsHeldToEightOnManyCoresUnlessThePlayerSaidHowMany) {
    struct Case {
        const char* what;
        int cores;
        const char* asked;
        // No value means that the pool is left as the driver or the player's setting has it.
        std::optional<int> size;
    };
    const Case cases[] = {
        {"fifteen cores: eight threads", 15, nullptr, 8},
        {"an empty setting counts as none", 15, "", 8},
        {"eight cores: the driver's one a core", 8, nullptr, std::nullopt},
        {"two cores: the driver's one a core", 2, nullptr, std::nullopt},
        {"the player's own number stands, even a large one", 15, "16", std::nullopt},
        {"the player's own number stands, even a small one", 15, "1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RasterThreads::PoolSizeFor(c.cores, c.asked), c.size) << c.what;
    }
}

TEST(RasterThreads, LimitPoolLeavesThePlayersSettingAlone) {
    const char* before = std::getenv("LP_NUM_THREADS");
    // Copied because the pointer from getenv may no longer hold the old text once setenv has
    // changed the variable.
    const std::string kept = before ? before : "";
    setenv("LP_NUM_THREADS", "3", 1);
    EXPECT_EQ(RasterThreads::LimitPool(), std::nullopt);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "3");
    if (before) {
        setenv("LP_NUM_THREADS", kept.c_str(), 1);
    } else {
        unsetenv("LP_NUM_THREADS");
    }
}

// Asks the system which cores a single thread may run on, in ascending order. If the call fails
// the list is empty, which matches none of the expected sets.
std::vector<int> CoresOf(int threadId) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(threadId, sizeof set, &set) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set)) cores.push_back(core);
    }
    return cores;
}

// Threads named as the driver names its own, waiting until the test is done with them.
class RasterThreadsInProcess : public ::testing::Test {
protected:
    void Start(const std::vector<std::string>& names) {
        // Sized once before any thread starts, since the threads write into their slots by index
        // and the vector must not move under them.
        _ids = std::vector<std::atomic<int>>(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            _threads.emplace_back([this, i, name = names[i]] {
                pthread_setname_np(pthread_self(), name.c_str());
                // The id is published after the name is set. Once Start has seen every id, the
                // threads can all be found by name.
                _ids[i] = static_cast<int>(gettid());
                while (!_done) std::this_thread::yield();
            });
        }
        // Zero marks a slot whose thread has not reported yet.
        for (const auto& id : _ids) {
            while (id == 0) std::this_thread::yield();
        }
    }
    void TearDown() override {
        // Must come before the joins, as the threads spin until it is set and a join would
        // otherwise wait for ever.
        _done = true;
        for (auto& thread : _threads) thread.join();
    }
    int Id(size_t started) const { return _ids[started]; }

private:
    std::vector<std::atomic<int>> _ids;
    std::atomic<bool> _done{false};
    std::vector<std::thread> _threads;
};

TEST_F(RasterThreadsInProcess, KeepApartTiesTheRasterThreadsAndLeavesTheRestFree) {
    const std::vector<int> allowed = RasterThreads::AllowedCores();
    if (allowed.size() < 2) GTEST_SKIP() << "needs two cores to spread over";
    Start({"llvmpipe-0", "llvmpipe-1", "llvmpipe-x", "sound"});

    // Passing just two cores keeps the test within the few-cores rule even on a machine with many.
    const std::vector<int> two{allowed[0], allowed[1]};
    // Two of the four threads count as raster threads: the name needs a number after the dash, so
    // the one ending in x is passed over.
    EXPECT_EQ(RasterThreads::KeepApart(two), 2);
    EXPECT_EQ(CoresOf(Id(0)), std::vector<int>{allowed[0]});
    EXPECT_EQ(CoresOf(Id(1)), std::vector<int>{allowed[1]});
    EXPECT_EQ(CoresOf(Id(2)), allowed) << "not a raster thread's name";
    EXPECT_EQ(CoresOf(Id(3)), allowed);
    EXPECT_EQ(CoresOf(static_cast<int>(gettid())), allowed) << "the main thread stays free";
}

}  // namespace
}  // namespace dw
