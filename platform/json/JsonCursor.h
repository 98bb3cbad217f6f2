#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

// Walks a JSON text token by token for the readers that build what they need straight from it:
// the quick tree reader (JsonReader.h) and the record readers of DW_RECORD_JSON. It checks the
// grammar as it goes and gives up (false) on anything the JSON library might read otherwise or
// refuse: a \u escape, a control character or a byte past ASCII in a string, a whole number of
// more than 18 digits, a number no double holds, nesting deeper than its limit. The caller then
// hands the whole text to the library, which reads it or says what is wrong.
class JsonCursor {
public:
    struct Number {
        bool isWhole = true;      // no fraction and no exponent
        bool isNegative = false;  // of a whole number, "-0" included
        uint64_t magnitude = 0;   // of a whole number
        double value = 0;         // of any other, rounded as strtod rounds
    };

    JsonCursor(std::string_view text, int maxDepth)
        : _at(text.data()), _end(text.data() + text.size()), _maxDepth(maxDepth) {}

    // The next character past white space; '\0' at the end.
    char Peek() {
        SkipSpace();
        return _at == _end ? '\0' : *_at;
    }
    // Only white space is left.
    bool AtEnd() {
        SkipSpace();
        return _at == _end;
    }

    bool ReadBool(bool& value);
    bool ReadNull();
    bool ReadString(std::string& out);
    bool ReadNumber(Number& number);
    // Any value, checked as it is passed.
    bool SkipValue();

    // `element()` reads one element; the cursor reads the commas and the brackets.
    template <class Element>
    bool ReadArray(Element&& element) {
        if (!Enter('[')) return false;
        if (Take(']')) return Leave();
        do {
            if (!element()) return false;
        } while (Take(','));
        return Take(']') && Leave();
    }

    // `member(key)` reads the value of the member named `key` (a std::string it may move from).
    template <class Member>
    bool ReadObject(Member&& member) {
        if (!Enter('{')) return false;
        if (Take('}')) return Leave();
        std::string key;
        do {
            if (Peek() != '"' || !ReadString(key) || !Take(':') || !member(key)) return false;
        } while (Take(','));
        return Take('}') && Leave();
    }

private:
    void SkipSpace() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }
    bool Take(char c) {
        if (Peek() != c || _at == _end) return false;
        ++_at;
        return true;
    }
    bool TakeWord(std::string_view word);
    bool Enter(char open) { return Take(open) && ++_depth <= _maxDepth; }
    bool Leave() {
        --_depth;
        return true;
    }

    const char* _at;   // the next character to read
    const char* _end;  // one past the text
    int _maxDepth;     // arrays and objects, counted from the outermost
    int _depth = 0;    // arrays and objects open at _at
};

}  // namespace dw
