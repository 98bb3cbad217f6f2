/*
 * Loads the match screens' links and name lists and refuses bad data at the start, so later code
 * can rely on its form. Each link is checked for its scheme and characters; each name file is read
 * whole under a size limit, then walked line by line and character by character. The first problem
 * throws with its place, so no half-filled tuning is returned.
 */
#include "game/content/MatchTuning.h"

#include "platform/core/RegularFile.h"
#include "platform/json/DataFile.h"
#include "platform/services/ExternalLinks.h"

#include <fstream>
#include <iterator>

namespace dw {
namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t Utf8Length(const std::string& text, size_t i) {
    // The lead byte gives the length and the top bits of the code, and each following byte adds
    // six bits. For the bytes C3 A9 the length is 2 and the code starts at 3, then becomes (3 <<
    // 6) | 0x29 = 0xE9.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    unsigned int code = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xe0) == 0xc0) { length = 2; code = lead & 0x1f; }
    else if ((lead & 0xf0) == 0xe0) { length = 3; code = lead & 0x0f; }
    else if ((lead & 0xf8) == 0xf0) { length = 4; code = lead & 0x07; }
    else return 0;
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xc0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static constexpr unsigned int Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Smallest is indexed by length. The bytes C0 80 decode to 0, below the 0x80 that two bytes
    // must reach, so they are refused.
    if (code < Smallest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return 0;
    return length;
}

std::string Link(const DataNode& file, const char* field) {
    std::string address = file.String(field);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test, and it is case-sensitive.
    if (address.rfind("https://", 0) != 0) file.Fail(field, "must be an https:// address");
    if (!ExternalLinks::IsSafeAddress(address)) file.Fail(field, "must be a web address of printable characters without spaces");
    return address;
}

}  // namespace

std::string MatchTuning::LoadNames(const std::filesystem::path& file) {
    const std::string where = file.string();
    FileText read = ReadRegularFile(file, LargestNameFile);
    switch (read.outcome) {
        case FileText::Outcome::Read: break;
        case FileText::Outcome::NotRegular: throw DataError(where + ": not a regular file");
        case FileText::Outcome::TooLarge:
            throw DataError(where + ": (whole file): larger than " + std::to_string(LargestNameFile) + " bytes");
        case FileText::Outcome::Missing:
        case FileText::Outcome::Unreadable: throw DataError(where + ": cannot be read (" + read.reason + ")");
    }
    std::string text = std::move(read.text);
    if (!text.empty() && text.back() == '\n') text.pop_back();

    size_t names = 0;
    size_t start = 0;
    for (;;) {
        // With no further line feed, find returns npos and min turns it into the text's size,
        // which marks the last line.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        const std::string field = "line " + std::to_string(names + 1);
        auto fail = [&](const std::string& reason) { throw DataError(where + ": " + field + ": " + reason); };
        if (line.empty()) fail("an empty name");
        if (line.size() > LongestName) fail("longer than " + std::to_string(LongestName) + " bytes");
        for (size_t i = 0; i < line.size();) {
            const size_t length = Utf8Length(line, i);
            // The throw also guards the loop: a length of 0 would never move i forward.
            if (length == 0) fail("not UTF-8 text");
            const auto c = static_cast<unsigned char>(line[i]);
            if (length == 1 && (c < 0x20 || c == 0x7f)) {
                fail(c == '\r' ? "a carriage return (save the file with line feeds only)" : "a control character");
            }
            i += length;
        }
        ++names;
        if (names > MostNames) fail("more than " + std::to_string(MostNames) + " names");
        if (end >= text.size()) break;
        start = end + 1;
    }
    if (names < FewestNames) {
        throw DataError(where + ": (whole file): " + std::to_string(names) + " names, a full leaderboard needs at least " +
                        std::to_string(FewestNames));
    }
    return text;
}

MatchTuning MatchTuning::Load(const std::filesystem::path& dataDirectory) {
    MatchTuning tuning;
    const DataNode links = LoadDataFile(dataDirectory / "links.json");
    tuning.termsOfService = Link(links, "termsOfService");
    tuning.privacyPolicy = Link(links, "privacyPolicy");
    tuning.communityInvite = Link(links, "communityInvite");
    tuning.usernames = LoadNames(dataDirectory / "usernames.txt");
    tuning.opponentNames = LoadNames(dataDirectory / "opponent_names.txt");
    return tuning;
}

}  // namespace dw
