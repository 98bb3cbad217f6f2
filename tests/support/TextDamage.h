#pragma once

#include <random>
#include <string>
#include <string_view>

namespace dw::test {

// Damages a text the way a bad disk or a bad hand would: one to three bytes replaced, dropped
// or doubled, by characters taken from `characters` (those that matter to the reader tested).
inline void DamageText(std::mt19937& random, std::string& text, std::string_view characters) {
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int edit = 0; edit < edits && !text.empty(); ++edit) {
        const size_t at = random() % text.size();
        const char c = characters[random() % characters.size()];
        switch (random() % 3) {
            case 0: text[at] = c; break;
            case 1: text.erase(at, 1); break;
            default: text.insert(at, 1, c); break;
        }
    }
}

}  // namespace dw::test
