#pragma once

#include <string>
#include <string_view>

namespace game {

// Replaces every `placeholder` in `text` with `value`, left to right; a value that
// holds the placeholder is not replaced again.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value);

}  // namespace game
