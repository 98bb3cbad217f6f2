/*
 * Works on software GL's raster threads from outside the driver, through an environment variable
 * and the kernel's thread list. LimitPool has to act before the driver reads the variable, while
 * KeepApart needs the threads to exist already. KeepApart passes the allowed cores and the threads
 * from Find to Plan, which only decides, and then applies each tie with its own system call.
 */
#include "platform/render/RasterThreads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace dw::RasterThreads {
namespace {

constexpr std::string_view RasterThreadPrefix = "llvmpipe-";
constexpr const char* PoolSizeVariable = "LP_NUM_THREADS";

// A whole non-negative number, or -1: a thread name or a directory name is only trusted that far.
int WholeNumber(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Checking the end rejects a number with something after it, such as "3x".
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return -1;
    return value;
}

}  // namespace

std::vector<Thread> Find() {
    std::vector<Thread> threads;
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        const int id = WholeNumber(task->path().filename().string());
        if (id <= 0) continue;
        std::ifstream commFile(task->path() / "comm");
        std::string name;
        // A thread can end during the walk; its name then can't be read and it is skipped.
        if (!std::getline(commFile, name) || !name.starts_with(RasterThreadPrefix)) continue;
        const int index = WholeNumber(std::string_view(name).substr(RasterThreadPrefix.size()));
        if (index >= 0) threads.push_back({id, index});
    }
    return threads;
}

std::vector<Tie> Plan(const std::vector<Thread>& threads, const std::vector<int>& cores) {
    std::vector<Tie> ties;
    if (threads.size() < 2 || cores.size() < 2 || cores.size() > static_cast<size_t>(MaxCoresToSpread)) return ties;
    std::vector<Thread> ordered = threads;
    std::sort(ordered.begin(), ordered.end(), [](const Thread& a, const Thread& b) { return a.index < b.index; });
    // With cores {2, 5}, threads of index 0, 1 and 2 go to 2, 5 and 2.
    for (size_t i = 0; i < ordered.size(); ++i) ties.push_back({ordered[i].id, cores[i % cores.size()]});
    return ties;
}

#ifdef __linux__

std::vector<int> AllowedCores() {
    std::vector<int> cores;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // On failure the list is empty, which leads Plan to no ties and PoolSizeFor to no limit.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return cores;
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &allowed)) cores.push_back(core);
    }
    return cores;
}

int KeepApart(const std::vector<int>& cores) {
    int tied = 0;
    for (const Tie& tie : Plan(Find(), cores)) {
        // A cpu_set_t has no bit for a core outside this range.
        if (tie.core < 0 || tie.core >= CPU_SETSIZE) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(tie.core, &one);
        // A thread that ended meanwhile, or a core taken away, leaves that thread as it was.
        if (sched_setaffinity(tie.threadId, sizeof one, &one) == 0) ++tied;
    }
    return tied;
}

#else

std::vector<int> AllowedCores() { return {}; }
int KeepApart(const std::vector<int>&) { return 0; }

#endif

int KeepApart() { return KeepApart(AllowedCores()); }

std::optional<int> PoolSizeFor(int cores, const char* asked) {
    // A variable set to empty text counts as not set.
    if (asked && *asked) return std::nullopt;
    // With 8 cores or fewer nothing is asked for; with 16 the answer is 8.
    if (cores <= MaxPoolSize) return std::nullopt;
    return MaxPoolSize;
}

std::optional<int> LimitPool() {
    const std::optional<int> size = PoolSizeFor(static_cast<int>(AllowedCores().size()), std::getenv(PoolSizeVariable));
    // Overwriting is needed because a variable that exists but is empty also gets here, and setenv
    // would otherwise leave it empty.
    if (size) setenv(PoolSizeVariable, std::to_string(*size).c_str(), 1);
    return size;
}

}  // namespace dw::RasterThreads
