#include "platform/json/JsonWriter.h"

#include "platform/json/JsonText.h"

namespace dw {

void JsonWriter::String(std::string_view text) {
    // Plain printable ASCII is written as it is; anything else (escapes, UTF-8, a broken byte)
    // goes through the document's own escaping, so the result and its errors are the same.
    bool plain = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || byte == '"' || byte == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        _out += '"';
        _out.append(text);
        _out += '"';
    } else {
        _out += Json(std::string(text)).dump();
    }
}

}  // namespace dw
