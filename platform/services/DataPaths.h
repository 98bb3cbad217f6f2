#pragma once

#include <filesystem>
#include <optional>

namespace dw {

// Where the application keeps its saves: the given directory, else $XDG_DATA_HOME/<name>, else
// ~/.local/share/<name> (the name the build gives as APP_NAME).
std::filesystem::path ResolveSaveDirectory(const std::optional<std::filesystem::path>& requested);

}  // namespace dw
