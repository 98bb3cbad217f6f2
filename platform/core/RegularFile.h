#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace dw {

// What reading a file the game keeps or ships came to.
struct FileText {
    enum class Outcome {
        Read,        // `text` holds the whole file
        Missing,     // no such file
        NotRegular,  // a FIFO, a device, a directory, a socket: refused before a byte is read
        TooLarge,    // more than the reader allows; `size` says how much
        Unreadable,  // `reason` says why
    };
    Outcome outcome = Outcome::Unreadable;
    std::string text;
    std::string reason;
    uint64_t size = 0;
};

// Reads a whole plain file of at most maxBytes. It is opened without waiting (a FIFO planted under
// the name would hold the start for ever) and its kind is checked on the open file before it is
// read.
FileText ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes);

// Replaces `path` with `text` whole: written to a file of its own made beside it (created
// exclusively, so no link or file planted there is followed or written), synced, then renamed over
// the name. False, with the reason, when any step fails; the old file is then untouched.
bool ReplaceFile(const std::filesystem::path& path, const std::string& text, std::string& error);

}  // namespace dw
