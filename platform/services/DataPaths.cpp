#include "platform/services/DataPaths.h"

#include <cstdlib>

namespace dw {

std::filesystem::path ResolveSaveDirectory(const std::optional<std::filesystem::path>& requested) {
    if (requested && !requested->empty()) return *requested;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / APP_NAME;
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / APP_NAME;
    }
    // Relative to where it runs: a working folder that is gone cannot throw here.
    return std::filesystem::path(APP_NAME "-data");
}

}  // namespace dw
