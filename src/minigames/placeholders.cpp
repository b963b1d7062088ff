/*
 * Substitutes in place, resuming each search past the inserted value; an empty placeholder, which
 * would match without end, changes nothing.
 */
#include "minigames/placeholders.hpp"

namespace game {

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    if (placeholder.empty()) return;
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace game
