#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace dw {

using Json = nlohmann::ordered_json;

// Compact JSON text of a record: no spaces, members in declaration order.
template <class T>
std::string ToJsonText(const T& record) {
    return Json(record).dump();
}

// Parses a record from its text. Members missing from the text keep the fresh record's value;
// unknown members are ignored. Throws nlohmann::json::exception on a text that is not the record.
template <class T>
T FromJsonText(const std::string& text) {
    T record{};
    Json::parse(text).get_to(record);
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

#define DW_JSON_WRITE_MEMBER(field) j[#field] = r.field;
#define DW_JSON_READ_MEMBER(field) \
    if (auto it = j.find(#field); it != j.end()) it->get_to(r.field);

// Defines the JSON form of a record from its saved fields, listed in declaration order.
// Fields left out of the list (a record's `view`) are never written.
#define DW_RECORD_JSON(Type, ...)                                                           \
    inline void to_json(::dw::Json& j, const Type& r) {                                     \
        j = ::dw::Json::object();                                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_WRITE_MEMBER, __VA_ARGS__))        \
    }                                                                                       \
    inline void from_json(const ::dw::Json& j, Type& r) {                                   \
        if (!j.is_object())                                                                 \
            throw ::nlohmann::detail::type_error::create(302, "a " #Type " must be an object", &j); \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(DW_JSON_READ_MEMBER, __VA_ARGS__))         \
    }
