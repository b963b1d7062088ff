#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

// A stretch of text drawn in one style. Unset colour and size mean the Text's own.
struct TextRun {
    std::u32string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<float> size;
};

// UTF-8 to code points; a malformed sequence reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Splits text into runs by its markup: <b>, <i>, <color=VALUE>, <size=N> and their closing
// tags, nested. A tag that is not well formed, or a closing tag without its opening one,
// stays in the text as written. Without rich text the whole string is one run.
std::vector<TextRun> ParseRichText(std::string_view text, bool richText);

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black,
// yellow, cyan, magenta, grey/gray, orange, purple, brown, lime, navy, teal, olive,
// maroon, silver, clear).
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace engine
