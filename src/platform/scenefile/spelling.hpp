#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The candidate closest to a misspelt word, for "did you mean" hints; empty when none
// is close enough (a third of the word's length, at least one edit).
std::string ClosestSpelling(std::string_view word, const std::vector<std::string_view>& candidates);

// " (did you mean 'X'?)" or nothing.
std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

}  // namespace engine
