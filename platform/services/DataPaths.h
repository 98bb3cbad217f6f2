#pragma once

#include <filesystem>
#include <optional>

namespace dw {

// Where the game keeps its saves: the given directory, else $XDG_DATA_HOME/driftwood, else
// ~/.local/share/driftwood.
std::filesystem::path ResolveSaveDirectory(const std::optional<std::filesystem::path>& requested);

}  // namespace dw
