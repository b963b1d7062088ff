/*
 * Formats on the stack, with room to spare for the 11 characters of the longest 32-bit int, and
 * assigns only when the text differs.
 */
#include "adventure/number_text.hpp"

#include <charconv>
#include <string_view>

#include "platform/ui/text.hpp"

namespace game {

void ShowNumber(engine::Text& text, int n) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const std::string_view shown(digits, static_cast<std::size_t>(end - digits));
    if (text.text != shown) text.text.assign(shown);
}

}  // namespace game
