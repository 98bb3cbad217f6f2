#pragma once

#include "platform/json/JsonText.h"

#include <optional>
#include <string_view>

namespace dw {

// A quick reader for the texts the game writes itself: its saves and the data files. It builds
// the very tree the library's parser builds, several times faster, and gives up (nullopt) on
// anything it is not sure of: a text that is not JSON, nests deeper than `maxDepth`, or holds a
// \u escape, a byte past ASCII, an integer of more than 18 digits or a number a double does not
// hold. ParseJsonText then parses the text with the library, which accepts or refuses it with
// its own message.
std::optional<Json> ReadPlainJson(std::string_view text, int maxDepth);

}  // namespace dw
