#include "platform/json/JsonCursor.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace dw {

namespace {
// The largest 18-digit number is below 2^63, about 9.22e18, while 19 digits can exceed it.
constexpr int MaxWholeDigits = 18;  // digits that always fit the library's 64-bit integers

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool JsonCursor::TakeWord(std::string_view word) {
    SkipSpace();
    // The length is compared first, so the view never reaches past _end.
    if (static_cast<size_t>(_end - _at) < word.size() || std::string_view(_at, word.size()) != word) return false;
    _at += word.size();
    return true;
}

bool JsonCursor::ReadBool(bool& value) {
    if (TakeWord("true")) {
        value = true;
        return true;
    }
    value = false;
    return TakeWord("false");
}

bool JsonCursor::ReadNull() { return TakeWord("null"); }

// Printable ASCII and the one-letter escapes; the library checks everything else as UTF-8.
bool JsonCursor::ReadString(std::string& out) {
    if (!Take('"')) return false;
    out.clear();
    // Start of the plain characters not yet copied. For ab\ncd, "ab" is appended at the backslash,
    // then the line break, then "cd" at the closing quote.
    const char* run = _at;
    while (_at != _end) {
        const auto c = static_cast<unsigned char>(*_at);
        if (c == '"') {
            out.append(run, _at);
            ++_at;
            return true;
        }
        if (c < 0x20 || c >= 0x80) return false;
        if (c != '\\') {
            ++_at;
            continue;
        }
        out.append(run, _at);
        if (++_at == _end) return false;
        switch (*_at) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false;
        }
        run = ++_at;
    }
    return false;
}

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool JsonCursor::ReadNumber(Number& number) {
    SkipSpace();
    const char* start = _at;
    number = Number{};
    if (_at != _end && *_at == '-') {
        number.isNegative = true;
        ++_at;
    }
    const char* digits = _at;
    if (_at == _end || !IsDigit(*_at)) return false;
    // A leading zero ends the whole part, so for 01 the cursor stops before the 1 and the caller
    // finds it there.
    if (*_at == '0') {
        ++_at;
    } else {
        while (_at != _end && IsDigit(*_at)) ++_at;
    }
    const char* digitsEnd = _at;
    if (_at != _end && *_at == '.') {
        ++_at;
        if (_at == _end || !IsDigit(*_at)) return false;
        while (_at != _end && IsDigit(*_at)) ++_at;
        number.isWhole = false;
    }
    if (_at != _end && (*_at == 'e' || *_at == 'E')) {
        ++_at;
        if (_at != _end && (*_at == '+' || *_at == '-')) ++_at;
        if (_at == _end || !IsDigit(*_at)) return false;
        while (_at != _end && IsDigit(*_at)) ++_at;
        number.isWhole = false;
    }
    // Whole numbers are returned as magnitude and sign, leaving value unset; -0 keeps its sign
    // this way.
    if (number.isWhole) {
        if (digitsEnd - digits > MaxWholeDigits) return false;
        for (const char* p = digits; p != digitsEnd; ++p) number.magnitude = number.magnitude * 10 + static_cast<uint64_t>(*p - '0');
        return true;
    }
    const auto [end, error] = std::from_chars(start, _at, number.value);
    // A number too large for a double, such as 1e999, is refused here.
    return error == std::errc() && end == _at && std::isfinite(number.value);
}

bool JsonCursor::SkipValue() {
    switch (Peek()) {
        case '{': return ReadObject([this](const std::string&) { return SkipValue(); });
        case '[': return ReadArray([this] { return SkipValue(); });
        case '"': {
            std::string text;
            return ReadString(text);
        }
        case 't':
        case 'f': {
            bool value = false;
            return ReadBool(value);
        }
        case 'n': return ReadNull();
        // Any other character goes to ReadNumber, which refuses it unless a number starts there.
        default: {
            Number number;
            return ReadNumber(number);
        }
    }
}

}  // namespace dw
