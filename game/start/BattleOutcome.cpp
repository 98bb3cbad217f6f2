/*
 * Turns a finished battle's numbers into the banner's two texts; the line is put together from the
 * treasure, the losses or, failing both, how the battle ended.
 */
#include "game/start/BattleOutcome.h"

namespace dw {

namespace {

std::string Plural(int count, const char* one, const char* many) { return std::to_string(count) + " " + (count == 1 ? one : many); }

// "1 unarmed, 2 with a sword": the fallen by what they carried.
std::string LostByWeapon(const BattleOutcome& outcome) {
    // Indexed by the position in lostWeapons, so it needs one entry for each of that array's four
    // counters, in the same order.
    static constexpr const char* Carried[] = {"unarmed", "with a sword", "with a sword and shield", "with a sword, shield and helmet"};
    std::string text;
    for (size_t weapon = 0; weapon < outcome.lostWeapons.size(); ++weapon) {
        if (outcome.lostWeapons[weapon] <= 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(outcome.lostWeapons[weapon]) + " " + Carried[weapon];
    }
    return text;
}

}  // namespace

std::string BattleBannerTitle(const BattleOutcome& outcome) { return outcome.won ? "Raft beaten!" : "Battle lost"; }

// A win with two of five lost gives "Treasure: 1 gold coin - 2 crew lost (2 unarmed)"; after a
// defeat the losses stand alone.
std::string BattleBannerLine(const BattleOutcome& outcome) {
    std::string lost;
    if (outcome.crewLost > 0) {
        lost = (outcome.crewLeft == 0 ? std::string("The whole crew was lost") : Plural(outcome.crewLost, "crew member", "crew") + " lost") +
               " (" + LostByWeapon(outcome) + ")";
    }
    if (outcome.won) {
        const std::string treasure = "Treasure: " + Plural(outcome.treasure, "gold coin", "gold coins");
        return lost.empty() ? treasure : treasure + " - " + lost;
    }
    if (!lost.empty()) return lost;
    return outcome.playerFell ? "You fell; the crew is safe at home" : "The enemy raft sailed off";
}

}  // namespace dw
