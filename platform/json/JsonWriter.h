#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dw {

// Writes a record's compact JSON text straight from its fields, without building a document
// first: the save writes every record each time, and the document was most of its cost. The
// text is the same, byte for byte, as the document's dump() (tests/platform/JsonWriterTest.cpp
// holds it to that), so saves read back the same.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : _out(out) {}

    void BeginObject() {
        _out += '{';
        _first = true;
    }
    void EndObject() {
        _out += '}';
        _first = false;
    }
    void BeginArray() {
        _out += '[';
        _first = true;
    }
    void EndArray() {
        _out += ']';
        _first = false;
    }
    // The separator before the next member or element.
    void Next() {
        if (!_first) _out += ',';
        _first = false;
    }
    void Key(std::string_view name) {
        Next();
        String(name);
        _out += ':';
    }
    // A key that needs no escaping (a field's own name), given already quoted with its comma
    // before and colon after, as in ",\"name\":": one append instead of a scan and four.
    template <std::size_t N>
    void PlainKey(const char (&separatorQuotedColon)[N]) {
        const std::size_t skip = _first ? 1 : 0;
        _first = false;
        _out.append(separatorQuotedColon + skip, N - 1 - skip);
    }

    void Bool(bool value) { _out += value ? "true" : "false"; }
    template <class T>
    void Integer(T value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        _out.append(digits, end);
    }
    // Escaped as the document escapes it; a text that is not UTF-8 throws as dump() does.
    void String(std::string_view text);

private:
    std::string& _out;
    bool _first = true;  // nothing written yet in the open object or array
};

// Values by type; a record's own WriteJson comes with its DW_RECORD_JSON.
inline void WriteJson(JsonWriter& w, bool value) { w.Bool(value); }
inline void WriteJson(JsonWriter& w, const std::string& value) { w.String(value); }
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
void WriteJson(JsonWriter& w, T value) {
    w.Integer(value);
}
template <class T>
    requires std::is_enum_v<T>
void WriteJson(JsonWriter& w, T value) {
    w.Integer(static_cast<std::underlying_type_t<T>>(value));
}
template <class T>
void WriteJson(JsonWriter& w, const std::vector<T>& values) {
    w.BeginArray();
    for (const auto& value : values) {
        w.Next();
        WriteJson(w, static_cast<const T&>(value));
    }
    w.EndArray();
}
// A null link is written as the fresh record, as the document does.
template <class T>
void WriteJson(JsonWriter& w, const std::shared_ptr<T>& value) {
    if (value) {
        WriteJson(w, *value);
    } else {
        WriteJson(w, T{});
    }
}

}  // namespace dw
