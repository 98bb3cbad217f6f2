#pragma once

#include <optional>
#include <vector>

namespace dw {

// Software GL (Mesa's llvmpipe) rasterises on a pool of threads named "llvmpipe-N", which the
// main thread wakes and then waits for several times a frame. On a machine of a few cores the
// scheduler often wakes two of them onto one core while the other core idles, and such a frame
// takes half as long again (on two cores, 18 ms against 12). There each raster thread is kept to
// a core of its own. On more cores the scheduler finds room by itself, and a thread tied to a
// core that a compiler or a browser also wants would only wait for it.
//
// Each pass of a frame ends when the last of its raster threads is done, so on many cores every
// thread more is one more that another program can keep waiting. Eight fill this game's frames
// as fast as fifteen, and with the others' cores busy the slowest frame drops from 27 ms to 18.
// Unless the player's LP_NUM_THREADS says how many, the pool is held to that.
namespace RasterThreads {

constexpr int MaxCoresToSpread = 4;  // cores this process may use; above it the threads stay free
constexpr int MaxPoolSize = 8;       // raster threads software GL is asked for when nobody said

struct Thread {
    int id = 0;     // the kernel's thread id
    int index = 0;  // N of "llvmpipe-N"
};

struct Tie {
    int threadId = 0;
    int core = 0;
    bool operator==(const Tie&) const = default;
};

// The raster threads of this process, by their names under /proc/self/task.
std::vector<Thread> Find();

// One core each, in index order round `cores` (those the process may use); none when there are
// fewer than two threads, fewer than two cores or more than MaxCoresToSpread of them.
std::vector<Tie> Plan(const std::vector<Thread>& threads, const std::vector<int>& cores);

// The cores this process may run on.
std::vector<int> AllowedCores();

// The pool size to ask for on `cores` cores, given LP_NUM_THREADS as it stands (null when
// unset); none when the player chose or the driver's own choice, one a core, is small enough.
std::optional<int> PoolSizeFor(int cores, const char* asked);

// Asks software GL for PoolSizeFor(this process's cores) raster threads; returns the number
// asked for. Call before the first window or GL context: the driver reads it once, at start.
std::optional<int> LimitPool();

// Finds, plans and ties; returns how many threads were tied. Call once the GL context is made.
int KeepApart();
int KeepApart(const std::vector<int>& cores);

}  // namespace RasterThreads
}  // namespace dw
