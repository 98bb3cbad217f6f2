#pragma once

#include <glm/vec4.hpp>

#include <array>
#include <string>
#include <vector>

namespace dw {

class BattleMapController;

// What the battle map shows, read from the map's markers as they stand: plain data for the
// window to draw and for tests to check. The texts are the markers' own.
struct BattleMapMarkerView {
    int index = 0;
    bool defeated = false;   // the cross: the raft is beaten and ignores taps
    bool rewarded = false;   // the advert badge: fought after a watched advert
    std::string enemyText;   // the enemy count as the marker shows it
    glm::vec4 enemyColor{1.0f};  // against the player's side: danger, even or safe
    std::string goldText;    // gold in the raft's treasure; empty on a beaten raft, whose info is hidden
    std::array<int, 4> weapons{};  // what its crew carries: enemies by weapon, indexed by WeaponType
    float fill = 0.0f;       // 0..1 of the chosen marker's circle
    float fillAlpha = 1.0f;  // the circle's opacity while it fades after the choice
};

struct BattleMapView {
    bool open = false;         // the map is showing (or fading)
    float alpha = 0.0f;        // the canvas's opacity
    bool interactable = false; // taps are taken
    int chapterNumber = 1;
    std::string crewText;      // the player's side: bots + the player
    std::vector<BattleMapMarkerView> markers;  // in map order
};

// The map as it stands this frame; closed when there is no map.
BattleMapView ReadBattleMap(const BattleMapController* map);

}  // namespace dw
