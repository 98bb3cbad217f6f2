#pragma once

#include "platform/json/JsonCursor.h"
#include "platform/json/JsonText.h"
#include "platform/json/JsonWriter.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace dw {

// Compact JSON text of a record: no spaces, members in declaration order. Records written with
// DW_RECORD_JSON go straight to text; anything else through the document.
template <class T>
std::string ToJsonText(const T& record) {
    if constexpr (requires(JsonWriter& w) { WriteJson(w, record); }) {
        std::string text;
        JsonWriter writer(text);
        WriteJson(writer, record);
        return text;
    } else {
        return Json(record).dump();
    }
}

template <class T>
concept CursorReadable = requires(JsonCursor& cursor, T& record) { ReadJson(cursor, record); };

// Parses a record from its text. Members missing from the text keep the fresh record's value;
// unknown members are ignored. Throws Json::exception on a text that is not the record.
template <class T>
T FromJsonText(std::string_view text) {
    // A record of DW_RECORD_JSON is read straight from a text the game wrote; anything its
    // reader gives up on, an error above all, is read through the library's tree, which says
    // what is wrong.
    if constexpr (CursorReadable<T>) {
        if (text.size() <= MaxJsonTextBytes) {
            T record{};
            JsonCursor cursor(text, MaxJsonDepth);
            if (ReadJson(cursor, record) && cursor.AtEnd()) return record;
        }
    }
    T record{};
    ParseJsonText(text).get_to(record);
    return record;
}

}  // namespace dw

// Records are held by shared_ptr where components keep a link to them; their JSON form is the
// pointee's. A null pointer is written as the fresh record.
namespace nlohmann {
template <class T>
struct adl_serializer<std::shared_ptr<T>> {
    template <class BasicJson>
    static void to_json(BasicJson& j, const std::shared_ptr<T>& p) {
        j = p ? BasicJson(*p) : BasicJson(T{});
    }
    template <class BasicJson>
    static void from_json(const BasicJson& j, std::shared_ptr<T>& p) {
        p = std::make_shared<T>();
        j.get_to(*p);
    }
};
}  // namespace nlohmann

namespace dw {

// Reads one member of a record. A whole-number field takes only a whole number its type can
// hold: the library would wrap 4294967298 to 2 and turn 1e12 into whatever the conversion
// gives; an enumeration is read as its underlying integer the same way.
template <class T>
void ReadMember(const Json& j, T& field, const char* name) {
    if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> value{};
        ReadMember(j, value, name);
        field = static_cast<T>(value);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!j.is_number_integer()) {
            throw JsonTextError(302, std::string(name) + " must be a whole number, found " + QuoteShort(j));
        }
        const bool fits = j.is_number_unsigned()
                              ? j.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<T>::max())
                              : j.get<long long>() >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                                    j.get<long long>() <= static_cast<long long>(std::numeric_limits<T>::max());
        if (!fits) throw JsonTextError(406, std::string(name) + " " + QuoteShort(j) + " does not fit its field");
        field = j.get<T>();
    } else {
        j.get_to(field);
    }
}

// The same reading straight from a cursor: false wherever the tree's reading would fail or
// might differ, and the text then goes through the tree.
inline bool ReadJsonValue(JsonCursor& cursor, bool& value) { return cursor.ReadBool(value); }
inline bool ReadJsonValue(JsonCursor& cursor, std::string& value) { return cursor.ReadString(value); }

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
bool ReadJsonValue(JsonCursor& cursor, T& value) {
    JsonCursor::Number number;
    if (!cursor.ReadNumber(number) || !number.isWhole) return false;
    if (!number.isNegative) {
        if (number.magnitude > static_cast<unsigned long long>(std::numeric_limits<T>::max())) return false;
        value = static_cast<T>(number.magnitude);
        return true;
    }
    // At most 18 digits: the magnitude is well inside the signed range.
    const long long negative = -static_cast<long long>(number.magnitude);
    if (negative < static_cast<long long>(std::numeric_limits<T>::min())) return false;
    value = static_cast<T>(negative);
    return true;
}

template <class T>
    requires std::is_enum_v<T>
bool ReadJsonValue(JsonCursor& cursor, T& value) {
    std::underlying_type_t<T> underlying{};
    if (!ReadJsonValue(cursor, underlying)) return false;
    value = static_cast<T>(underlying);
    return true;
}

template <CursorReadable T>
bool ReadJsonValue(JsonCursor& cursor, T& record) {
    return ReadJson(cursor, record);
}

template <class T>
bool ReadJsonValue(JsonCursor& cursor, std::shared_ptr<T>& pointer) {
    pointer = std::make_shared<T>();
    return ReadJsonValue(cursor, *pointer);
}

template <class T>
bool ReadJsonValue(JsonCursor& cursor, std::vector<T>& list) {
    list.clear();
    return cursor.ReadArray([&] {
        T element{};
        if (!ReadJsonValue(cursor, element)) return false;
        list.push_back(std::move(element));
        return true;
    });
}

}  // namespace dw

#define DW_JSON_WRITE_MEMBER(field) j[#field] = r.field;
// A field's name is an identifier, so it is written as it is, never escaped.
#define DW_JSON_WRITE_FIELD(field)    \
    w.PlainKey(",\"" #field "\":"); \
    WriteJson(w, r.field);
#define DW_JSON_READ_MEMBER(field) \
    if (auto it = j.find(#field); it != j.end()) ::dw::ReadMember(*it, r.field, #field);
#define DW_JSON_CURSOR_SEEN(field) bool seen_##field = false;
// A member said twice is left to the tree, whose last value wins.
#define DW_JSON_CURSOR_MEMBER(field) \
    if (key == #field) return !std::exchange(seen_##field, true) && ::dw::ReadJsonValue(cursor, r.field);

// Defines the JSON form of a record from its saved fields, listed in declaration order.
// Fields left out of the list (a record's `view`) are never written.
#define DW_RECORD_JSON(Type, ...)                                                           \
    inline void to_json(::dw::Json& j, const Type& r) {                                     \
        j = ::dw::Json::object();                                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_WRITE_MEMBER, __VA_ARGS__))        \
    }                                                                                       \
    inline void WriteJson(::dw::JsonWriter& w, const Type& r) {                             \
        w.BeginObject();                                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_WRITE_FIELD, __VA_ARGS__))         \
        w.EndObject();                                                                      \
    }                                                                                       \
    inline void from_json(const ::dw::Json& j, Type& r) {                                   \
        if (!j.is_object())                                                                 \
            throw ::nlohmann::detail::type_error::create(302, "a " #Type " must be an object", &j); \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_READ_MEMBER, __VA_ARGS__))         \
    }                                                                                       \
    inline bool ReadJson(::dw::JsonCursor& cursor, Type& r) {                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_CURSOR_SEEN, __VA_ARGS__))         \
        return cursor.ReadObject([&](const std::string& key) {                              \
            NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_CURSOR_MEMBER, __VA_ARGS__))   \
            return cursor.SkipValue();                                                      \
        });                                                                                 \
    }
