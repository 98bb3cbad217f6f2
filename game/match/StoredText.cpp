/*
 * Turns a stored text into checked values; a failed check throws a StoredTextError whose message
 * names the cause. Parse applies the size and depth limits before it builds anything, and the
 * member readers then check presence, type and range or length. On a value that is not an object
 * they report a missing member, so calling RequireObject first gives the clearer message.
 */
#include "game/match/StoredText.h"

#include "platform/json/JsonText.h"

#include <cstdint>

namespace dw::StoredText {

Json Parse(const std::string& text, size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) {
        throw StoredTextError("a text of " + std::to_string(text.size()) + " bytes, more than the " +
                              std::to_string(maxBytes) + " it may hold");
    }
    // Counts up to one level more than allowed, so a text just past the limit can be told from one
    // that meets it.
    if (JsonNestingDepth(text, maxDepth + 1) > maxDepth) {
        throw StoredTextError("values nested deeper than " + std::to_string(maxDepth));
    }
    try {
        return ParseJsonText(text);
    } catch (const Json::exception& e) {
        throw StoredTextError(std::string("not JSON: ") + e.what());
    }
}

void RequireObject(const Json& value, const char* what) {
    if (!value.is_object()) throw StoredTextError(std::string(what) + " is not an object");
}

int Int(const Json& object, const char* member, int64_t min, int64_t max) {
    auto it = object.find(member);
    if (it == object.end()) throw StoredTextError(std::string("\"") + member + "\" is missing");
    // A number written as 3.0 parses as floating point and is refused too.
    if (!it->is_number_integer()) throw StoredTextError(std::string("\"") + member + "\" is not a whole number");
    // Positive numbers parse as unsigned; one past the signed range is out of every range here.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        throw StoredTextError(std::string("\"") + member + "\" is out of range");
    }
    const int64_t value = it->get<int64_t>();
    if (value < min || value > max) {
        throw StoredTextError(std::string("\"") + member + "\" is " + std::to_string(value) + ", out of [" +
                              std::to_string(min) + ", " + std::to_string(max) + "]");
    }
    // The cast keeps the value only while the caller's min and max lie within the int range.
    return static_cast<int>(value);
}

std::string String(const Json& object, const char* member, size_t maxBytes) {
    auto it = object.find(member);
    if (it == object.end()) throw StoredTextError(std::string("\"") + member + "\" is missing");
    // Only a null that is present reads as empty; a missing member has already thrown above.
    if (it->is_null()) return {};
    if (!it->is_string()) throw StoredTextError(std::string("\"") + member + "\" is not a text");
    const auto& text = it->get_ref<const std::string&>();
    if (text.size() > maxBytes) throw StoredTextError(std::string("\"") + member + "\" is too long");
    return text;
}

}  // namespace dw::StoredText
