/*
 * Ranks the scene names by edit distance from a given name and returns the nearest ones, for an
 * empty name the shortest.
 */
#include "platform/core/build_list.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Levenshtein distance, letter case ignored.
std::size_t Edits(std::string_view a, std::string_view b) {
    // One row stands in for the whole table: row[j] is the cost of turning the letters of a read
    // so far into the first j of b. "Menu" against "menus" gives 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            // The old row[j] must be saved before it is overwritten, as the next column needs it
            // for its change cost.
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string> BuildList::ClosestNames(std::string_view name, std::size_t count) const {
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const std::string& s : scenes)
        if (std::none_of(ranked.begin(), ranked.end(), [&](const auto& r) { return r.second == s; }))
            ranked.emplace_back(Edits(name, s), s);
    // Stable, so names at equal distance keep their build order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) names.push_back(ranked[i].second);
    return names;
}

}  // namespace engine
