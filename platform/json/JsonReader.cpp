#include "platform/json/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace dw {

namespace {

constexpr int MaxIntegerDigits = 18;  // digits that always fit the library's 64-bit integers

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One pass over the text, recursing once per array or object (at most maxDepth deep). Every
// read returns false at the first thing it leaves to the library.
class PlainReader {
public:
    PlainReader(std::string_view text, int maxDepth)
        : _at(text.data()), _end(text.data() + text.size()), _maxDepth(maxDepth) {}

    bool ReadDocument(Json& out) {
        SkipSpace();
        if (!ReadValue(out, 0)) return false;
        SkipSpace();
        return _at == _end;  // only white space may follow the value
    }

private:
    void SkipSpace() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    bool Take(char c) {
        if (_at == _end || *_at != c) return false;
        ++_at;
        return true;
    }

    bool TakeWord(std::string_view word) {
        if (static_cast<size_t>(_end - _at) < word.size() || std::string_view(_at, word.size()) != word) return false;
        _at += word.size();
        return true;
    }

    bool ReadValue(Json& out, int depth) {
        if (_at == _end) return false;
        switch (*_at) {
            case '{': return ReadObject(out, depth + 1);
            case '[': return ReadArray(out, depth + 1);
            case '"': {
                std::string text;
                if (!ReadString(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                out = true;
                return TakeWord("true");
            case 'f':
                out = false;
                return TakeWord("false");
            case 'n':
                out = nullptr;
                return TakeWord("null");
            default: return ReadNumber(out);
        }
    }

    bool ReadObject(Json& out, int depth) {
        if (depth > _maxDepth) return false;
        ++_at;
        out = Json::object();
        SkipSpace();
        if (Take('}')) return true;
        std::string key;
        while (true) {
            if (_at == _end || *_at != '"' || !ReadString(key)) return false;
            SkipSpace();
            if (!Take(':')) return false;
            SkipSpace();
            // A key said twice keeps its first place and takes the last value, as in the library.
            if (!ReadValue(out[key], depth)) return false;
            SkipSpace();
            if (Take('}')) return true;
            if (!Take(',')) return false;
            SkipSpace();
        }
    }

    bool ReadArray(Json& out, int depth) {
        if (depth > _maxDepth) return false;
        ++_at;
        out = Json::array();
        SkipSpace();
        if (Take(']')) return true;
        while (true) {
            if (!ReadValue(out.emplace_back(), depth)) return false;
            SkipSpace();
            if (Take(']')) return true;
            if (!Take(',')) return false;
            SkipSpace();
        }
    }

    // Printable ASCII and the one-letter escapes; a \u escape, a control character or any byte
    // past ASCII (which the library checks as UTF-8) is the library's.
    bool ReadString(std::string& out) {
        ++_at;
        out.clear();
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

    // JSON's number grammar. A whole number is the library's signed integer when negative, its
    // unsigned one otherwise; a fraction or an exponent makes a double, rounded as strtod does.
    bool ReadNumber(Json& out) {
        const char* start = _at;
        const bool negative = Take('-');
        const char* digits = _at;
        if (_at == _end || !IsDigit(*_at)) return false;
        if (!Take('0')) {
            while (_at != _end && IsDigit(*_at)) ++_at;
        }
        const char* digitsEnd = _at;
        bool isWhole = true;
        if (Take('.')) {
            if (_at == _end || !IsDigit(*_at)) return false;
            while (_at != _end && IsDigit(*_at)) ++_at;
            isWhole = false;
        }
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            ++_at;
            if (_at != _end && (*_at == '+' || *_at == '-')) ++_at;
            if (_at == _end || !IsDigit(*_at)) return false;
            while (_at != _end && IsDigit(*_at)) ++_at;
            isWhole = false;
        }
        if (isWhole) {
            if (digitsEnd - digits > MaxIntegerDigits) return false;
            uint64_t value = 0;
            for (const char* p = digits; p != digitsEnd; ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
            if (negative) {
                out = -static_cast<int64_t>(value);
            } else {
                out = value;
            }
            return true;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(start, _at, value);
        if (error != std::errc() || end != _at || !std::isfinite(value)) return false;
        out = value;
        return true;
    }

    const char* _at;   // the next character to read
    const char* _end;  // one past the text
    int _maxDepth;     // arrays and objects, counted from the outermost
};

}  // namespace

std::optional<Json> ReadPlainJson(std::string_view text, int maxDepth) {
    Json tree;
    PlainReader reader(text, maxDepth);
    if (!reader.ReadDocument(tree)) return std::nullopt;
    return tree;
}

}  // namespace dw
