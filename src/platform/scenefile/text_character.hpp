#pragma once

#include <string>

#include "platform/scenefile/type_registry.hpp"

namespace engine {

// One UTF-16 text character (a letter of the Basic Multilingual Plane) as UTF-8; the
// empty string for 0.
std::string TextCharacterToUtf8(char16_t c);

namespace codec {

bool ReadTextCharacter(const Json& v, char16_t& out, FieldError& e);

// A field holding one text character: a string of exactly one character in scene files
// ("C"), or "" for none.
template <> struct Codec<char16_t> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string name() { return "one-character string"; }
    static bool Read(const Json& v, char16_t& out, FieldReadContext&, FieldError& e) {
        return ReadTextCharacter(v, out, e);
    }
    static void Write(const char16_t& v, FieldWriteContext&, Json& out);
    static void Copy(const char16_t& from, char16_t& to, const CloneMap&) { to = from; }
};

}  // namespace codec

}  // namespace engine
