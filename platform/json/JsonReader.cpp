#include "platform/json/JsonReader.h"

#include "platform/json/JsonCursor.h"

#include <cstdint>
#include <string>
#include <utility>

namespace dw {

namespace {

// One value into `out`, recursing once per array or object (the cursor stops at maxDepth).
bool ReadTree(JsonCursor& cursor, Json& out) {
    switch (cursor.Peek()) {
        case '{':
            out = Json::object();
            // A key said twice keeps its first place and takes the last value, as in the library.
            return cursor.ReadObject([&](std::string& key) { return ReadTree(cursor, out[std::move(key)]); });
        case '[':
            out = Json::array();
            return cursor.ReadArray([&] { return ReadTree(cursor, out.emplace_back()); });
        case '"': {
            std::string text;
            if (!cursor.ReadString(text)) return false;
            out = std::move(text);
            return true;
        }
        case 't':
        case 'f': {
            bool value = false;
            if (!cursor.ReadBool(value)) return false;
            out = value;
            return true;
        }
        case 'n':
            out = nullptr;
            return cursor.ReadNull();
        default: {
            // A whole number is the library's signed integer when negative, its unsigned one
            // otherwise; anything else a double.
            JsonCursor::Number number;
            if (!cursor.ReadNumber(number)) return false;
            if (!number.isWhole) {
                out = number.value;
            } else if (number.isNegative) {
                out = -static_cast<int64_t>(number.magnitude);
            } else {
                out = number.magnitude;
            }
            return true;
        }
    }
}

}  // namespace

std::optional<Json> ReadPlainJson(std::string_view text, int maxDepth) {
    Json tree;
    JsonCursor cursor(text, maxDepth);
    if (!ReadTree(cursor, tree) || !cursor.AtEnd()) return std::nullopt;
    return tree;
}

}  // namespace dw
