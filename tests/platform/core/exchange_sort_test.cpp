#include "platform/core/exchange_sort.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Tagged {
    int number;
    char label;
};

std::string Labels(const std::vector<Tagged>& items) {
    std::string labels;
    for (const Tagged& item : items) labels += item.label;
    return labels;
}

struct SortCase {
    const char* name;
    std::vector<Tagged> items;
    std::string expected;
};

// Each expected order is worked through the swaps by hand (i = slot, c = its number).
TEST(ExchangeSort, LeavesTheOrderTheSwapsProduce) {
    const std::vector<SortCase> cases = {
        {"empty", {}, ""},
        {"single", {{4, 'a'}}, "a"},
        {"already sorted", {{1, 'a'}, {2, 'b'}, {3, 'c'}}, "abc"},
        // i=0 c=3: j=1 2<3 swap -> b a c, c=2; j=2 1<2 swap -> c a b, c=1
        // i=1 c=3: j=2 2<3 swap -> c b a
        {"reversed", {{3, 'a'}, {2, 'b'}, {1, 'c'}}, "cba"},
        // i=0 c=2: j=1 1<2 swap -> b a c d, c=1; j=2, j=3 not below 1
        // i=1 c=2: j=2 2<2 no; j=3 1<2 swap -> b d c a, c=1
        // i=2 c=2: j=3 2<2 no
        // so the two 2s end up as c before a.
        {"equal numbers", {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "bdca"},
        // i=0 c=2: j=1 2<2 no; j=2 1<2 swap -> c b a
        // i=1 c=2: j=2 2<2 no
        {"equal pair flipped", {{2, 'a'}, {2, 'b'}, {1, 'c'}}, "cba"},
        {"all equal", {{5, 'a'}, {5, 'b'}, {5, 'c'}}, "abc"},
        // i=0 c=3: j=1 2<3 swap -> b a c d, c=2; j=2 1<2 swap -> c a b d, c=1; j=3 no
        // i=1 c=3: j=2 2<3 swap -> c b a d, c=2; j=3 2<2 no
        // i=2 c=3: j=3 2<3 swap -> c b d a
        {"mixed", {{3, 'a'}, {2, 'b'}, {1, 'c'}, {2, 'd'}}, "cbda"},
        {"negative numbers", {{0, 'a'}, {-5, 'b'}, {7, 'c'}, {-1, 'd'}}, "bdac"},
    };
    for (SortCase c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeSort(c.items, [](const Tagged& item) { return item.number; });
        EXPECT_EQ(c.expected, Labels(c.items));
    }
}

TEST(ExchangeSort, UsesTheNumberFunctionNotTheItems) {
    // Sorting by the negated number gives descending order.
    std::vector<Tagged> items = {{1, 'a'}, {3, 'b'}, {2, 'c'}};
    ExchangeSort(items, [](const Tagged& item) { return -item.number; });
    EXPECT_EQ("bca", Labels(items));

    std::vector<float> distances = {2.5f, -1.0f, 0.25f, 2.5f};
    ExchangeSort(distances, [](float d) { return d; });
    EXPECT_EQ((std::vector<float>{-1.0f, 0.25f, 2.5f, 2.5f}), distances);
}

TEST(ExchangeSort, MovesItemsThatCannotBeCopied) {
    std::vector<std::unique_ptr<int>> items;
    for (int n : {3, 1, 2}) items.push_back(std::make_unique<int>(n));
    ExchangeSort(items, [](const std::unique_ptr<int>& p) { return *p; });
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(1, *items[0]);
    EXPECT_EQ(2, *items[1]);
    EXPECT_EQ(3, *items[2]);
}

}  // namespace
}  // namespace engine
