/*
 * Reads a file whole into memory, and replaces one by way of a temporary file, through POSIX
 * calls. A read keeps one descriptor from open through fstat to the last byte, and its outcome
 * tells how far it got. A write carries its first error in one variable, which skips the later
 * steps except the close and the clean-up.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dw {
namespace {

// Closes the descriptor on every return path; -1 means there is nothing to close.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

FileText ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
    FileText result;
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) {
        result.outcome = errno == ENOENT ? FileText::Outcome::Missing : FileText::Outcome::Unreadable;
        result.reason = std::strerror(errno);
        return result;
    }
    struct stat info {};
    // The outcome is still Unreadable here, its default, so only the reason is filled in.
    if (::fstat(file.fd, &info) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.outcome = FileText::Outcome::NotRegular;
        result.reason = "not a regular file";
        return result;
    }
    result.size = static_cast<uint64_t>(info.st_size);
    if (result.size > maxBytes) {
        result.outcome = FileText::Outcome::TooLarge;
        return result;
    }
    // Read to the end, not to the size seen: a file that grows meanwhile is cut at the limit.
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.reason = std::strerror(errno);
            return result;
        }
        if (got == 0) break;
        result.text.append(buffer, static_cast<size_t>(got));
        // With a limit of 100, a file seen at 90 bytes that yields 120 ends here: size becomes
        // 120, the bytes read so far, and the text is dropped.
        if (result.text.size() > maxBytes) {
            result.outcome = FileText::Outcome::TooLarge;
            result.size = result.text.size();
            result.text.clear();
            return result;
        }
    }
    result.outcome = FileText::Outcome::Read;
    return result;
}

bool ReplaceFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // Same directory, since rename cannot cross file systems.
    std::string temporary = path.string() + ".XXXXXX";
    Descriptor file;
    // mkstemp opens with O_CREAT | O_EXCL: a name that is there already (a link) is never used.
    file.fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (file.fd < 0) {
        error = "cannot make a file beside " + path.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    int failure = 0;
    for (size_t done = 0; done < text.size() && failure == 0;) {
        const ssize_t wrote = ::write(file.fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 sets no errno, so a full disk is reported instead.
            failure = wrote < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<size_t>(wrote);
        }
    }
    // Synced before the rename, so the name never passes to data still unwritten.
    if (failure == 0 && ::fsync(file.fd) != 0) failure = errno;
    // Closed by hand because close can report a late write error.
    if (::close(file.fd) != 0 && failure == 0) failure = errno;
    // Keeps the destructor from closing the same number again.
    file.fd = -1;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temporary.c_str());
        error = "cannot write " + path.string() + " (" + std::strerror(failure) + ")";
        return false;
    }
    return true;
}

}  // namespace dw
