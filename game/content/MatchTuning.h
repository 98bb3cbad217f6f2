#pragma once

#include <filesystem>
#include <string>

namespace dw {

// Designer data of the match screens: the addresses they open (data/links.json) and the name
// lists (data/usernames.txt for the leaderboard, data/opponent_names.txt for matchmaking).
struct MatchTuning {
    static constexpr size_t FewestNames = 29;       // a full leaderboard needs 29 opponents
    static constexpr size_t MostNames = 10'000;
    static constexpr size_t LongestName = 32;       // bytes
    static constexpr size_t LargestNameFile = 512 * 1024;  // bytes

    std::string termsOfService;
    std::string privacyPolicy;
    std::string communityInvite;
    std::string usernames;      // the text resource "usernames": one name per line
    std::string opponentNames;  // the matchmaking name pool: one name per line

    // Throws DataError naming the file, the field (or line) and the reason.
    static MatchTuning Load(const std::filesystem::path& dataDirectory);
    // A name list file's text, checked: UTF-8 names of printable characters, one per line, no
    // empty line; the file's own last line feed is not a name. Throws DataError.
    static std::string LoadNames(const std::filesystem::path& file);
};

}  // namespace dw
