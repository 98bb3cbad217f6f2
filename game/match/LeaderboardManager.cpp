/*
 * Builds the board at construction, from the stored text if it can be read and otherwise from
 * shuffled names, and writes it back after each change. Loading, generating and a new cup count
 * all end in the same two steps: order the entries, which also renumbers their ranks, then save.
 * The player's entry is one object shared by selfUser and the list, so a change through either
 * shows in both.
 */
#include "game/match/LeaderboardManager.h"

#include "game/match/StoredText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PrefsStore.h"

#include <algorithm>
#include <climits>

namespace dw {
namespace {

constexpr int MaximumDepth = 3;  // board, list, entry

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // The text after the last line break is a line too, even when empty: "a\nb\n" gives "a", "b"
    // and "".
    lines.push_back(text.substr(start));
    return lines;
}

// Throws StoredTextError on the first entry that does not fit, so the caller gets a whole board or
// none. Uniqueness of ids is not checked here.
LeaderboardData ReadBoard(const std::string& text) {
    const Json json = StoredText::Parse(text, LeaderboardManager::MaximumTextBytes, MaximumDepth);
    StoredText::RequireObject(json, "the board");
    auto users = json.find("users");
    if (users == json.end() || !users->is_array()) throw StoredTextError("\"users\" is not a list");
    // Checked before the loop, so an oversized list costs no entries.
    if (users->size() > LeaderboardManager::MaximumEntries) throw StoredTextError("\"users\" holds too many entries");
    LeaderboardData board;
    for (const Json& entry : *users) {
        StoredText::RequireObject(entry, "an entry of \"users\"");
        auto user = std::make_shared<BoardUser>();
        user->id = StoredText::String(entry, "id", LeaderboardManager::MaximumFieldBytes);
        // The full int range is accepted because a loaded rank is overwritten by OrderUserData.
        user->rank = StoredText::Int(entry, "rank", INT_MIN, INT_MAX);
        user->userName = StoredText::String(entry, "userName", LeaderboardManager::MaximumFieldBytes);
        user->cup = StoredText::Int(entry, "cup", INT_MIN, INT_MAX);
        board.users.push_back(std::move(user));
    }
    return board;
}

}  // namespace

LeaderboardManager::LeaderboardManager(PrefsStore& prefs, const std::string& usernames, const std::string& userName,
                                       int leagueCups)
    : _prefs(prefs) {
    // A failed load leaves the board empty and selfUser null, and generation fills both.
    if (_prefs.HasKey(LeaderboardKey) && LoadLeaderboard(userName, leagueCups)) return;
    GenerateLeaderboard(usernames, userName);
}

bool LeaderboardManager::LoadLeaderboard(const std::string& userName, int leagueCups) {
    // An integer under the key (a hand edit) is given in decimal, to be kept aside like any text.
    const int first = _prefs.GetInt(LeaderboardKey, 0);
    // Reads with defaults 0 and 1 can agree only if the value is not a default, so an integer is
    // stored. If they differ, the value is read as text.
    const std::string text =
        first == _prefs.GetInt(LeaderboardKey, 1) ? std::to_string(first) : _prefs.GetString(LeaderboardKey);
    try {
        leaderboard = ReadBoard(text);
    } catch (const StoredTextError& e) {
        Log::Error("Saved \"{}\" cannot be read ({}); kept in prefs_damaged, making a new board", LeaderboardKey,
                   e.what());
        try {
            _prefs.KeepDamaged(LeaderboardKey, text, e.what());
        } catch (const PrefsError& kept) {
            // Failing to keep the damaged text is only logged: the player still gets a new board.
            Log::Error("The damaged \"{}\" could not be kept aside: {}", LeaderboardKey, kept.what());
        }
        leaderboard = {};
        return false;
    }
    std::vector<std::shared_ptr<BoardUser>> users;
    for (auto& user : leaderboard.users) {
        if (user->id == SelfId) {
            // One player's entry: a second one would show the player twice.
            if (selfUser) continue;
            selfUser = user;
        } else {
            // The upper bound is exclusive, hence the + 1: a gain is 1 to 9.
            const int gain = Random::Range(FewestGainedCups, MostGainedCups + 1);
            // Added in 64 bits and capped, since stored cups may be near INT_MAX, where an int sum
            // would overflow.
            user->cup = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(user->cup) + gain, INT_MAX));
        }
        users.push_back(user);
    }
    leaderboard.users = std::move(users);
    if (!selfUser) {
        Log::Warn("Saved \"{}\" has no entry of the player; adding one with {} cups", LeaderboardKey, leagueCups);
        // Rank 0 is a placeholder until OrderUserData numbers the list.
        selfUser = std::make_shared<BoardUser>(BoardUser{SelfId, 0, userName, leagueCups});
        leaderboard.users.push_back(selfUser);
    }
    OrderUserData();
    // Saving here makes the opponents' gains last, so the next load adds to them.
    Save();
    return true;
}

void LeaderboardManager::GenerateLeaderboard(const std::string& usernames, const std::string& userName) {
    std::vector<std::string> names = SplitLines(usernames);
    // Shuffled by a fresh random key each, as by sorting on a new GUID.
    std::vector<std::pair<uint64_t, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) keyed.emplace_back(Random::Next(), std::move(name));
    // Compares the keys alone, so the names have no influence on the order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (keyed.size() > static_cast<size_t>(Opponents)) keyed.resize(Opponents);

    leaderboard = {};
    selfUser = std::make_shared<BoardUser>(BoardUser{SelfId, 0, userName, 0});
    // The player goes in first: the stable sort then keeps them ahead of opponents who also have 0
    // cups.
    leaderboard.users.push_back(selfUser);
    for (auto& [key, name] : keyed) {
        auto user = std::make_shared<BoardUser>();
        // Two opponents may draw the same id; loading singles out only SelfId.
        user->id = "fake" + std::to_string(Random::Range(0, 10000));
        user->cup = Random::Range(0, MostGeneratedCups + 1);
        user->userName = std::move(name);
        leaderboard.users.push_back(std::move(user));
    }
    // The second opponent starts at 0, below the player, who comes first among equals.
    if (leaderboard.users.size() > 2) leaderboard.users[2]->cup = 0;
    OrderUserData();
    Save();
}

void LeaderboardManager::SetCurrentCup(int userModelCups) {
    if (!selfUser) return;
    selfUser->cup = userModelCups;
    OrderUserData();
    Save();
}

void LeaderboardManager::OrderUserData() {
    // Cups 5, 9, 5 become 9, 5, 5 with ranks 1, 2, 3: equals keep their earlier order and still
    // get different ranks. A player who only draws level with the entry above therefore stays
    // below it.
    std::stable_sort(leaderboard.users.begin(), leaderboard.users.end(),
                     [](const auto& a, const auto& b) { return a->cup > b->cup; });
    for (size_t i = 0; i < leaderboard.users.size(); ++i) leaderboard.users[i]->rank = static_cast<int>(i + 1);
}

void LeaderboardManager::Save() { _prefs.SetString(LeaderboardKey, ToJsonText(leaderboard)); }

}  // namespace dw
