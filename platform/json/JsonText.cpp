#include "platform/json/JsonText.h"

#include "platform/json/JsonReader.h"

namespace dw {

int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

Json ParseJsonText(std::string_view text) {
    if (text.size() > MaxJsonTextBytes) {
        throw JsonTextError(101, "a text of " + std::to_string(text.size()) + " bytes, more than the " +
                                     std::to_string(MaxJsonTextBytes) + " a record may take");
    }
    // The game's own texts take the quick reader; anything it leaves, an error above all, is
    // checked and parsed the library's way, which says what is wrong.
    if (auto tree = ReadPlainJson(text, MaxJsonDepth)) return std::move(*tree);
    if (JsonNestingDepth(text, MaxJsonDepth) > MaxJsonDepth) {
        throw JsonTextError(101, "arrays and objects nest deeper than " + std::to_string(MaxJsonDepth) + " levels");
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The library's message ends with the token it read, which can be the whole text.
        throw JsonTextError(101, "not JSON at byte " + std::to_string(error.byte) + ": " + ShortPiece(error.what()));
    } catch (const Json::exception& error) {
        // A number too long for any type comes as out_of_range, quoting all its digits.
        throw JsonTextError(error.id, "not JSON: " + ShortPiece(error.what()));
    }
}

namespace {
// Cuts at a character boundary, so the piece is no worse UTF-8 than the text was.
std::string Cut(std::string_view text, size_t length) {
    if (text.size() <= length) return std::string(text);
    size_t end = length;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}
}  // namespace

std::string ShortPiece(std::string_view text) { return ShortPieceOf(text, MaxQuotedLength); }

std::string ShortPieceOf(std::string_view text, size_t length) {
    std::string printable;
    const std::string piece = Cut(text, length);
    printable.reserve(piece.size());
    for (const char c : piece) printable += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return printable;
}

std::string QuoteShort(const Json& value) {
    if (value.is_array()) return "a list of " + std::to_string(value.size()) + " entries";
    if (value.is_object()) return "an object of " + std::to_string(value.size()) + " members";
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // Built by appends: gcc 12's optimiser warns of an overlap in "..." + string&&.
        std::string quoted(1, '"');
        quoted += ShortPiece(text);
        quoted += '"';
        return quoted;
    }
    return ShortPiece(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace dw
