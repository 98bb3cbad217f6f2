#include "platform/prefs/DataDirectoryLock.h"

#include "platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace dw {

// The open lock file; closing it releases the lock.
struct DataDirectoryLock::Held {
    int fd = -1;
    ~Held() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

constexpr ssize_t MostPidDigits = 20;

using FileId = std::pair<dev_t, ino_t>;

// The locks this process holds, by lock file: a second store of the same process on the same
// directory (a test, a look at what was saved) shares the first one's lock instead of meeting it.
std::mutex& HeldMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<FileId, std::weak_ptr<DataDirectoryLock::Held>>& HeldLocks() {
    static std::map<FileId, std::weak_ptr<DataDirectoryLock::Held>> locks;
    return locks;
}

[[noreturn]] void Refuse(const std::filesystem::path& store, const std::string& what) {
    throw PrefsError("prefs store " + store.string() + ": " + what);
}

}  // namespace

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& dataDir, const std::filesystem::path& store) {
    const std::filesystem::path file = dataDir / FileName;
    // Not followed through a link, and never waiting on a FIFO planted under its name.
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    auto held = std::make_shared<Held>();
    held->fd = ::open(file.c_str(), O_RDWR | O_CREAT | Flags, 0644);
    bool writable = held->fd >= 0;
    if (!writable && (errno == EACCES || errno == EROFS)) {
        const int why = errno;
        // A directory the game may not write still locks through a lock file that is there.
        held->fd = ::open(file.c_str(), O_RDONLY | Flags);
        if (held->fd < 0) {
            Refuse(store, std::string("cannot be written: the data directory is read-only (") + FileName + ": " +
                              std::strerror(why) + ")");
        }
    }
    if (held->fd < 0) {
        const int why = errno;
        Refuse(store, std::string("cannot take its lock: ") + FileName +
                          (why == ELOOP ? std::string(" is a symbolic link") : std::string(": ") + std::strerror(why)));
    }
    struct stat info {};
    if (::fstat(held->fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        Refuse(store, std::string("cannot take its lock: ") + FileName + " is not a plain file of its own");
    }

    std::lock_guard guard(HeldMutex());
    const FileId id{info.st_dev, info.st_ino};
    if (auto shared = HeldLocks()[id].lock()) {
        _held = std::move(shared);
        return;
    }
    if (::flock(held->fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why != EWOULDBLOCK) Refuse(store, std::string("cannot take its lock: ") + std::strerror(why));
        char holder[MostPidDigits] = {};
        const ssize_t got = ::pread(held->fd, holder, MostPidDigits, 0);
        std::string pid;
        for (ssize_t i = 0; i < got && holder[i] >= '0' && holder[i] <= '9'; ++i) pid += holder[i];
        Refuse(store, "is in use by another running game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                          "; close that one first, or give this one another --data-dir");
    }
    // Who holds it, for the message of the one refused; only a help, the lock is what counts.
    if (writable && ::ftruncate(held->fd, 0) == 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const ssize_t written = ::pwrite(held->fd, pid.data(), pid.size(), 0);
    }
    HeldLocks()[id] = held;
    _held = std::move(held);
}

DataDirectoryLock::~DataDirectoryLock() {
    std::lock_guard guard(HeldMutex());
    _held.reset();
    // Forget the locks no store holds any more (their files are closed by now).
    std::erase_if(HeldLocks(), [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace dw
