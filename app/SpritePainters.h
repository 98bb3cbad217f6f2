#pragma once

namespace dw::app {

// The game's pictures, drawn as small vector shapes instead of images: "OrderIcons/<Type>" gives
// a shape in the item's own colour (Fish blue, Wood brown, Metal grey, Gold yellow, CrewHR a
// figure, WeaponBox a crate, Happy and Done the clients' moods); "Effects/DamageVignette" reddens
// the rectangle's edges; "Icons/Trophy", "Icons/Star" and the leaderboard's medals
// "Leaderboard/RankIcon/1" to "3". Registered with the UI drawing once, before the first frame.
void RegisterSpritePainters();

}  // namespace dw::app
