#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace dw::test {

// The name of a parameterised case from readable text, as GoogleTest wants it (letters, digits
// and underscores): "paid but not hired: the hire happens" reads "PaidButNotHiredTheHireHappens".
inline std::string CaseName(std::string_view text) {
    std::string name;
    bool newWord = true;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += newWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            newWord = false;
        } else {
            newWord = true;
        }
    }
    return name.empty() ? "Case" : name;
}

}  // namespace dw::test
