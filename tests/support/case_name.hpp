#pragma once

// Readable names for the cases of parameterised tests, so that each result line names its
// case: INSTANTIATE_TEST_SUITE_P(Table, SomeTest, ::testing::Values(...),
// sprout::test::PrintedName()). The case's printer (PrintTo or operator<<) gives the text.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

namespace sprout::test {

// The index in front keeps names unique; letters and digits stay, the rest becomes '_':
// "3_just_within_reach".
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
    return name;
}

struct PrintedName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(info.index, ::testing::PrintToString(info.param));
    }
};

}  // namespace sprout::test
