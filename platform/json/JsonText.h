#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace dw {

using Json = nlohmann::ordered_json;

// Saved records and data files nest a handful of levels; anything far deeper is hostile. The
// parser itself keeps its stack on the heap, but copies, dumps and record readers recurse, so
// a text deeper than this is refused before it is parsed.
constexpr int MaxJsonDepth = 64;  // arrays and objects, counted from the outermost
// A late save's longest text is some kilobytes; one past this is refused unread.
constexpr size_t MaxJsonTextBytes = 16u << 20;  // bytes

// A text that is not JSON, is longer than MaxJsonTextBytes or nests deeper than MaxJsonDepth. A Json::exception, so code that
// reads records catches it with the library's own errors.
class JsonTextError : public Json::exception {
public:
    JsonTextError(int errorId, const std::string& message) : Json::exception(errorId, message.c_str()) {}
};

// The one place texts are parsed. Throws JsonTextError; its message quotes no more than a short
// piece of the text.
Json ParseJsonText(std::string_view text);

// How deep arrays and objects nest in a text, outside strings; stops counting past `limit`.
int JsonNestingDepth(std::string_view text, int limit);

// A short, printable piece of a value or text for messages: a long value is cut with "...".
constexpr size_t MaxQuotedLength = 60;  // characters
std::string ShortPiece(std::string_view text);
std::string ShortPieceOf(std::string_view text, size_t length);  // the same, cut at `length`
std::string QuoteShort(const Json& value);

}  // namespace dw
