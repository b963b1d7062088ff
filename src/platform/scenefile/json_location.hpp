#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// JSON pointers (RFC 6901) for problem locations: "/objects/3/components/1/coinText".
std::string PointerKey(std::string_view pointer, std::string_view key);
std::string PointerIndex(std::string_view pointer, std::size_t index);

// Text from a content file made safe for a one-line message: control characters
// escaped, long text cut on a character boundary.
std::string Printable(std::string_view text, std::size_t maxBytes = 80);
// Printable text in single quotes: 'Coin 1'.
std::string Quoted(std::string_view text);

}  // namespace engine
