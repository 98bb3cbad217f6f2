#pragma once

#include <array>
#include <string>

namespace dw {

// How the last battle ended, for the end-of-battle banner: what was won, who was lost.
struct BattleOutcome {
    bool won = false;
    int treasure = 0;                    // gold coins in the beaten raft's treasure
    int crewLost = 0;                    // bots that fell in this battle
    int crewLeft = 0;                    // bots standing at its end
    std::array<int, 4> lostWeapons{};    // the fallen by weapon, indexed by WeaponType
    bool playerFell = false;
    double endedAt = 0;                  // s, game time the outcome was known
};

// The banner's title ("Raft beaten!", "Battle lost") and its line: the treasure won, or who was
// lost ("2 crew lost: 1 with a sword, 1 with a sword and shield"; "the whole crew was lost").
std::string BattleBannerTitle(const BattleOutcome& outcome);
std::string BattleBannerLine(const BattleOutcome& outcome);

}  // namespace dw
