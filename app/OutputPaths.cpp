/*
 * Refuses output paths that would land on a file the game keeps or on another output. CheckOutputs
 * gathers the kept files once, then resolves each given output through its links to a Target and
 * compares that with the kept files and with the outputs accepted before it. Identity is judged in
 * two ways, by device and inode for files that exist and by folder and name for those that don't.
 * The first problem fills the error text and ends the check; nothing is created or opened for
 * writing.
 */
#include "app/OutputPaths.h"

#include "platform/prefs/DataDirectoryLock.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/DeviceIdentifier.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace dw::app {
namespace {

constexpr int MostLinks = 40;  // links followed before a chain counts as a loop, as the kernel does

// An inode number is unique only within its device, so both are compared. Two hard links to one
// file give equal ids.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
FileId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// Where writing to `path` lands: the file at the end of its links, by its folder and name, and the
// file itself when it is there already.
struct Target {
    FileId folder;
    std::string name;
    // Empty when nothing exists yet at the end of the links; then only folder and name can match.
    std::optional<FileId> file;
    bool isDirectory = false;
};

// Built by appends: gcc 12's optimiser warns of an overlap in "..." + string&&.
std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '"');
    quoted += path.string();
    quoted += '"';
    return quoted;
}

// Follows the links by hand, so one that leads nowhere yet is still seen where it would write.
bool Resolve(const char* flag, std::filesystem::path path, Target& target, std::string& error) {
    // The path is rewritten at each link, so the messages quote this copy, which is what the user
    // typed.
    const std::filesystem::path asked = path;
    for (int hop = 0;; ++hop) {
        // A file behind 40 links is reached at hop 40 and accepted; a 41st link ends here at hop
        // 41.
        if (hop > MostLinks) {
            error = std::string(flag) + ": cannot use " + Quoted(asked) + ": a loop of symbolic links";
            return false;
        }
        struct stat info {};
        // lstat looks at the link itself; stat would follow it and report a dangling link as
        // simply absent.
        const bool present = ::lstat(path.c_str(), &info) == 0;
        // Kept at once, as later calls may overwrite errno. It means something only when the call
        // failed.
        const int why = errno;
        if (present && S_ISLNK(info.st_mode)) {
            std::string link(PATH_MAX, '\0');
            const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
            // readlink cuts a long target silently, so a result that fills the whole buffer may be
            // incomplete and is refused.
            if (length < 0 || static_cast<size_t>(length) >= link.size()) {
                error = std::string(flag) + ": cannot use " + Quoted(asked) + ": its link cannot be read";
                return false;
            }
            link.resize(static_cast<size_t>(length));
            const std::filesystem::path next(link);
            // A relative link counts from the folder that holds it: /tmp/a/out pointing to ../b/x
            // becomes /tmp/a/../b/x.
            path = next.is_absolute() ? next : path.parent_path() / next;
            continue;
        }
        // A name past the system's limit, a folder that may not be searched, a loop of links.
        if (!present && why != ENOENT && why != ENOTDIR) {
            error = std::string(flag) + ": cannot use " + Quoted(asked) + ": " + std::strerror(why);
            return false;
        }
        // A bare name such as shot.png has no parent part, so its folder is the working directory.
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        struct stat folderInfo {};
        // stat follows links here, so a folder reached through a linked name gets the same id as
        // the folder itself.
        const bool folderThere = ::stat(folder.c_str(), &folderInfo) == 0;
        const int folderWhy = errno;
        if (!folderThere && folderWhy != ENOENT && folderWhy != ENOTDIR) {
            error = std::string(flag) + ": cannot use " + Quoted(asked) + ": " + std::strerror(folderWhy);
            return false;
        }
        if (!folderThere || !S_ISDIR(folderInfo.st_mode)) {
            error = std::string(flag) + ": no folder " + Quoted(folder) + " to write " + Quoted(path.filename()) + " in";
            return false;
        }
        target.folder = IdOf(folderInfo);
        target.name = path.filename().string();
        if (present) {
            target.file = IdOf(info);
            target.isDirectory = S_ISDIR(info.st_mode);
        }
        return true;
    }
}

// A file the game keeps: by folder and name, and by the file itself where it is there.
struct Kept {
    // The executable's entry leaves folder and name empty and is matched by its file id alone.
    FileId folder;
    std::string name;
    std::optional<FileId> file;
    std::string what;
};

void AddFolder(const std::filesystem::path& dir, const std::vector<std::pair<std::string, std::string>>& names,
               std::vector<Kept>& kept) {
    struct stat folder {};
    // A folder that isn't there adds nothing: Resolve turns down outputs in missing folders, so
    // none could collide.
    if (::stat(dir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return;
    for (const auto& [name, what] : names) {
        Kept file{IdOf(folder), name, std::nullopt, what + " (" + (dir / name).string() + ")"};
        struct stat info {};
        // A file not made yet, such as a journal, stays in the list without an id and is still
        // protected by its name.
        if (::stat((dir / name).c_str(), &info) == 0) file.file = IdOf(info);
        kept.push_back(std::move(file));
    }
}

// Every file of the designer data folder as it stands: the game reads them all at each start.
std::vector<std::pair<std::string, std::string>> DataFiles(const std::filesystem::path& dataDir) {
    std::vector<std::pair<std::string, std::string>> names;
    DIR* dir = ::opendir(dataDir.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name, "a designer data file");
    }
    ::closedir(dir);
    return names;
}

std::vector<Kept> KeptFiles(const std::filesystem::path& saveDir, const std::filesystem::path& dataDir) {
    const std::string save = PrefsStore::FileName;
    std::vector<Kept> kept;
    AddFolder(saveDir,
              {{save, "the save"},
               {save + "-journal", "the save's journal"},
               {save + "-wal", "the save's write-ahead log"},
               {save + "-shm", "the save's shared memory"},
               {DataDirectoryLock::FileName, "the save's lock"},
               {DeviceIdentifier::FileName, "the device id"},
               {Analytics::FileName, "the analytics log"}},
              kept);
    AddFolder(dataDir, DataFiles(dataDir), kept);
    struct stat executable {};
    // stat follows this link to the running program; where it cannot be read, the entry is left
    // out.
    if (::stat("/proc/self/exe", &executable) == 0) kept.push_back({{}, {}, IdOf(executable), "the game itself"});
    return kept;
}

// The id catches a second name for an existing file; folder and name catch one still to be
// created. The empty-name test keeps the executable's blank entry out of the second comparison.
bool Names(const Target& target, const Kept& file) {
    if (target.file && file.file && *target.file == *file.file) return true;
    return !file.name.empty() && target.folder == file.folder && target.name == file.name;
}

}  // namespace

bool CheckOutputs(const std::vector<OutputFile>& outputs, const std::filesystem::path& saveDir,
                  const std::filesystem::path& dataDir, std::string& error) {
    const std::vector<Kept> kept = KeptFiles(saveDir, dataDir);
    std::vector<std::pair<const char*, Target>> checked;
    for (const OutputFile& output : outputs) {
        // An unset path means the flag was not given, so there is nothing to check.
        if (!output.file) continue;
        const std::filesystem::path& file = *output.file;
        // Catches a path ending in a slash, such as out/, which has no file name part.
        if (file.empty() || !file.has_filename()) {
            error = std::string(output.flag) + " needs a file name, not " + Quoted(file);
            return false;
        }
        Target target;
        if (!Resolve(output.flag, file, target, error)) return false;
        // Known only after the links are followed, so a link to a folder is refused as well.
        if (target.isDirectory) {
            error = std::string(output.flag) + " needs a file name, not " + Quoted(file);
            return false;
        }
        for (const Kept& keep : kept) {
            if (Names(target, keep)) {
                error = std::string(output.flag) + ": " + Quoted(file) + " is " + keep.what +
                        "; an output may not be a file the game keeps";
                return false;
            }
        }
        for (const auto& [flag, other] : checked) {
            // With a.png for one flag and ./a.png for a later one, folder id and name agree even
            // before the file exists, and the later flag is refused.
            const bool same = (target.file && other.file && *target.file == *other.file) ||
                              (target.folder == other.folder && target.name == other.name);
            if (same) {
                error = std::string(output.flag) + ": " + Quoted(file) + " is the file " + flag + " writes";
                return false;
            }
        }
        // Added after its own comparisons, so an output is never matched against itself.
        checked.emplace_back(output.flag, target);
    }
    return true;
}

}  // namespace dw::app
