/*
 * Builds JSON pointers one step at a time and turns raw text into text that fits on one message
 * line.
 */
#include "platform/scenefile/json_location.hpp"

#include <cstdio>

namespace engine {

std::string PointerKey(std::string_view pointer, std::string_view key) {
    std::string p(pointer);
    p.reserve(p.size() + key.size() + 1);
    p += '/';
    for (char c : key) {
        // One pass over the key keeps the '~' of an escape from being escaped again: "a/b~c"
        // becomes "a~1b~0c".
        if (c == '~') p += "~0";
        else if (c == '/') p += "~1";
        else p += c;
    }
    return p;
}

std::string PointerIndex(std::string_view pointer, std::size_t index) {
    std::string p(pointer);
    p += '/';
    p += std::to_string(index);
    return p;
}

std::string Printable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    std::size_t end = text.size();
    bool cut = false;
    // The limit counts source bytes, so escapes and the "..." can make the result longer. With
    // bytes 61 C3 A9 and a limit of 2, text[2] is a continuation byte, end drops to 1 and the
    // result is "a...".
    if (end > maxBytes) {
        end = maxBytes;
        // Back up to the first byte of a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        cut = true;
    }
    for (std::size_t i = 0; i < end; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut) out += "...";
    return out;
}

std::string Quoted(std::string_view text) { return "'" + Printable(text) + "'"; }

}  // namespace engine
