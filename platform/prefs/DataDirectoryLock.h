#pragma once

#include <filesystem>
#include <memory>

namespace dw {

// One writer per save: held by the process that writes a data directory, from the opening of its
// store until it closes. An advisory lock (flock) on <data dir>/prefs.lock, so a second game (a
// second window, a sim beside a window, a launcher started twice) is refused instead of both
// writing the same save; readers (prefs dump, prefs get) take no lock. Stores of one process on
// one directory share its lock. The file holds the holder's process id and stays when it ends:
// the lock, not the file, says the save is in use.
class DataDirectoryLock {
public:
    static constexpr const char* FileName = "prefs.lock";

    // Takes the lock or throws PrefsError naming `store`: held by another process ("in use"), a
    // lock file that is not a plain file of its own (a link, a FIFO), or a read-only directory.
    DataDirectoryLock(const std::filesystem::path& dataDir, const std::filesystem::path& store);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    struct Held;

private:
    std::shared_ptr<Held> _held;
};

}  // namespace dw
