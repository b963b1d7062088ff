#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/rich_text.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"

namespace engine {

// Line measures of a font at a pixel size: ascent above the baseline (positive),
// descent below it (negative), and the gap between lines.
struct FontLineMetrics {
    float ascent = 0;
    float descent = 0;
    float lineGap = 0;
};

// One glyph of shaped text: the font's glyph number, the index of the first character
// it stands for (its cluster), how far it moves the pen, and where it sits from the pen
// (x right, y up).
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    float advance = 0;
    Vec2 offset{0, 0};
};

// What layout needs to know of a font. A font that shapes overrides Shape; one that
// does not gives each character's advance and the kerning of pairs, and its glyph
// numbers are the code points.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual FontLineMetrics Line(bool bold, float px) = 0;
    virtual float Advance(char32_t, bool, float) { return 0; }
    virtual float Kerning(char32_t, char32_t, bool, float) { return 0; }
    virtual std::vector<ShapedGlyph> Shape(std::u32string_view text, bool bold, float px);
};

struct TextLayoutStyle {
    UiRect box;         // the area to fill, y up
    float fontPx = 14;  // the size of text without a size tag
    Color color;        // the colour of text without a colour tag
    bool bold = false;  // the base style, which tags add to
    bool italic = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;  // break lines at spaces to keep within the box's width
};

// One glyph placed: its pen position on the baseline, in the box's space.
struct LaidGlyph {
    char32_t code = 0;         // the first character of its cluster
    std::uint32_t glyph = 0;  // the font's glyph number
    bool bold = false;
    bool italic = false;
    float px = 0;
    Vec2 origin{0, 0};
    Color color;
};

struct TextBlock {
    std::vector<LaidGlyph> glyphs;  // spaces and line breaks left out
    int lines = 0;
    float width = 0;   // the widest line
    float height = 0;  // all lines
};

// Lines the runs up in the box: line breaks at '\n', word wrapping at spaces (a word
// longer than the line breaks between letters), then each line aligned horizontally
// and the block vertically by the anchor. Text may run past the box; nothing is cut.
TextBlock LayOutText(const std::vector<TextRun>& runs, const TextLayoutStyle& style, FontMetrics& metrics);

}  // namespace engine
