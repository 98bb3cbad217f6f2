#pragma once

#include <cstdint>
#include <vector>

namespace dw::ui {

// The game's icon, painted in code so the repository holds no binary art: a raft of planks with
// a sail and a gold coin on a round patch of sea. `size` px square, RGBA rows top to bottom.
// The window shows it, and the build writes it as the installed PNG.
std::vector<uint8_t> PaintAppIcon(int size);

}  // namespace dw::ui
