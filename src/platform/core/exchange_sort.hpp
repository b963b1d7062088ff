#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Sorts `items` ascending by numberOf(item) with the plain exchange sort: each slot in
// turn takes the smallest remaining item, by swapping whenever a later item is smaller
// than the one currently in the slot. The sort is not stable; among equal numbers the
// order is whatever those swaps leave, which callers may rely on.
template <class Range, class NumberOf>
void ExchangeSort(Range& items, NumberOf numberOf) {
    using std::swap;
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto current = numberOf(items[i]);
        for (std::size_t j = i + 1; j < count; ++j) {
            if (numberOf(items[j]) < current) {
                swap(items[i], items[j]);
                current = numberOf(items[i]);
            }
        }
    }
}

}  // namespace engine
