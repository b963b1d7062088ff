#pragma once

// Readable names for the cases of parameterised tests, so that each result line names its
// case: INSTANTIATE_TEST_SUITE_P(Table, SomeTest, ::testing::Values(...),
// sprout::test::PrintedName()). The case's printer (PrintTo or operator<<) gives the text.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

namespace sprout::test {

// A word for a character that is not a letter or digit, for texts made of nothing else.
inline const char* SymbolName(unsigned char c) {
    switch (c) {
        case '.': return "dot";
        case '/': return "slash";
        case '\\': return "backslash";
        case ' ': return "space";
        case '-': return "minus";
        case '+': return "plus";
        case '_': return "underscore";
        case ':': return "colon";
        case '~': return "tilde";
        case '*': return "star";
        default: return "symbol";
    }
}

// The index in front keeps names unique; letters and digits stay, the rest becomes '_':
// "3_just_within_reach". A text without letters or digits is spelled out: "" (printed
// with its quotes) gives "5_empty", ".." gives "7_dot_dot".
inline std::string CaseName(std::size_t index, const std::string& text) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            if (gap) name += '_';
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
        if (name.size() >= 60) break;
    }
    if (name.size() > std::to_string(index).size()) return name;
    std::string inner = text;
    if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') inner = inner.substr(1, inner.size() - 2);
    if (inner.empty()) return name + "_empty";
    for (unsigned char c : inner) {
        name += '_';
        name += SymbolName(c);
        if (name.size() >= 60) break;
    }
    return name;
}

struct PrintedName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(info.index, ::testing::PrintToString(info.param));
    }
};

}  // namespace sprout::test
