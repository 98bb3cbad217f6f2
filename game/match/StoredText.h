#pragma once

#include "platform/json/JsonRecord.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace dw {

// A stored profile text that is not what the match screens wrote; the message says why.
class StoredTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict readers for the stored profile texts: each is hostile until checked for size, depth,
// types and ranges, so nothing read back can overflow a sum or loop a level-up for ever.
namespace StoredText {

// Parses a text of at most maxBytes whose values nest at most maxDepth deep.
Json Parse(const std::string& text, size_t maxBytes, int maxDepth);
// The member as a 32-bit integer within [min, max].
int Int(const Json& object, const char* member, int64_t min, int64_t max);
// The member as a text of at most maxBytes; null reads as empty.
std::string String(const Json& object, const char* member, size_t maxBytes);
void RequireObject(const Json& value, const char* what);

}  // namespace StoredText
}  // namespace dw
