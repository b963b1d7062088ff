/*
 * Converts between one 16-bit character and its UTF-8 string. Reading goes from ReadString through
 * SingleCodePoint to a range test, and out is assigned only once these pass; writing encodes by
 * hand in one to three bytes.
 */
#include "platform/scenefile/text_character.hpp"

#include <nlohmann/json.hpp>

namespace engine {

std::string TextCharacterToUtf8(char16_t c) {
    const auto u = static_cast<unsigned>(c);
    std::string out;
    // Zero means no character and becomes an empty string, not a NUL byte; ReadTextCharacter maps
    // the empty string back to 0.
    if (u == 0) return out;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // Splits the 16 bits into 4, 6 and 6: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

namespace codec {

namespace {

// The code point of a UTF-8 string holding exactly one, or -1.
long SingleCodePoint(const std::string& s) {
    if (s.empty()) return -1;
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte's high bits give the sequence length, which must equal the whole string's
    // size; "ab" therefore fails, as does a letter followed by a separate combining mark.
    std::size_t length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || s.size() != length) return -1;
    long cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b >> 6) != 0x2) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

}  // namespace

bool ReadTextCharacter(const Json& v, char16_t& out, FieldError& e) {
    std::string s;
    if (!ReadString(v, s, e)) return false;
    if (s.empty()) {
        out = 0;
        return true;
    }
    const long cp = SingleCodePoint(s);
    if (cp < 0) {
        e.message = "expected one character, got \"" + s + "\"";
        return false;
    }
    // Code points above 0xFFFF need two UTF-16 units, and the surrogate range holds only halves of
    // such pairs, so neither can be one character.
    if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        e.message = "the character \"" + s + "\" does not fit in 16 bits";
        return false;
    }
    out = static_cast<char16_t>(cp);
    return true;
}

void Codec<char16_t>::Write(const char16_t& v, FieldWriteContext&, Json& out) { out = TextCharacterToUtf8(v); }

}  // namespace codec

}  // namespace engine
