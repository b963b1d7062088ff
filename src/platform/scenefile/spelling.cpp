/*
 * Finds the nearest known word to a misspelt one and phrases it as a hint. DidYouMean wraps
 * ClosestSpelling, which discards hopeless candidates cheaply and then calls Distance on the rest,
 * passing down one edit limit that both share.
 */
#include "platform/scenefile/spelling.hpp"

#include <algorithm>

#include "platform/scenefile/json_location.hpp"

namespace engine {

namespace {

constexpr std::size_t kMaxLength = 64;        // longer words get no hint
constexpr std::size_t kMaxCandidates = 4096;  // keeps hints cheap on huge files

// Case-insensitive edit distance counting a swap of neighbours as one edit, stopping
// early once it exceeds limit.
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> before(width), previous(width), row(width);
    for (std::size_t j = 0; j < width; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
            // Swapped neighbours are taken from two rows up: "Cion" against "Coin" costs 1 here
            // instead of 2, which keeps it within the limit of 1 for a four-letter word.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
            best = std::min(best, row[j]);
        }
        // Later cells build on earlier ones without getting cheaper, so a row wholly above the
        // limit settles the result.
        if (best > limit) return limit + 1;
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

}  // namespace

std::string ClosestSpelling(std::string_view word, const std::vector<std::string_view>& candidates) {
    if (word.empty() || word.size() > kMaxLength) return {};
    std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
    std::string_view best;
    std::size_t bestDistance = limit + 1;
    std::size_t checked = 0;
    for (std::string_view c : candidates) {
        if (++checked > kMaxCandidates) break;
        if (c == word || c.size() > kMaxLength) continue;
        // Each letter of length difference costs at least one edit, so such candidates can be
        // dropped without computing the distance.
        std::size_t gap = c.size() > word.size() ? c.size() - word.size() : word.size() - c.size();
        if (gap > limit) continue;
        std::size_t d = Distance(word, c, limit);
        // The strict comparison keeps the earliest of equally close candidates; bestDistance
        // starts at the value Distance returns for "too far".
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return std::string(best);
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
    std::string best = ClosestSpelling(word, candidates);
    return best.empty() ? std::string() : " (did you mean " + Quoted(best) + "?)";
}

}  // namespace engine
