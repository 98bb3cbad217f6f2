#pragma once

#include <cstdint>

namespace dw {

// The kinds of shape the raft's triggers tell apart (Collider::kinds and Collider::meets). A
// trigger meets only the characters one of its listeners reacts to, so the step never tests it
// against the others: a bot crossing the deck or the hiring platform costs nothing.
namespace ShapeKind {
constexpr uint16_t Owner = 1;      // the player's character (tagged "Player", with an OwnerController)
constexpr uint16_t Crew = 2;       // a bot (tagged "Player", with a CrewController)
constexpr uint16_t EnemyCrew = 4;  // an enemy (no tag); only its own raft's deck listens for it
// Stations that serve whoever is tagged "Player" and has a CrewController.
constexpr uint16_t Crews = Owner | Crew;
}  // namespace ShapeKind

}  // namespace dw
