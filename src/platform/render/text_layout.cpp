/*
 * Turns styled runs of text into glyphs with positions inside a box. The runs are flattened into
 * one array of characters, stretches of equal weight and size are shaped, and the advances this
 * yields drive the line breaking; only then are the lines measured and placed. Shaping comes
 * before breaking and is not repeated, so a line break leaves the advances as they were. Lines are
 * index ranges into the character array, which must not change once breaking starts.
 */
#include "platform/render/text_layout.hpp"

#include <algorithm>

namespace engine {

namespace {

struct StyledChar {
    char32_t code;
    bool bold;
    bool italic;
    float px;
    Color color;
    float advance = 0;          // of all the glyphs of its cluster, kerning included
    bool continuation = false;  // inside a cluster another character starts
    std::vector<ShapedGlyph> glyphs;  // its cluster's, on its first character
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Lines follow on without gaps: each begins where the one before ended, and a line break belongs
// to the line it ends.
struct Line {
    std::size_t begin = 0, end = 0;  // characters [begin, end), trailing spaces included
    float width = 0;                 // without trailing spaces
    FontLineMetrics m;
};

// Both helpers rely on the anchor values running row by row, three to a row: value 5 is row 1,
// column 2, so middle right.
int HorizontalPart(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int VerticalPart(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

}  // namespace

std::vector<ShapedGlyph> FontMetrics::Shape(std::u32string_view text, bool bold, float px) {
    std::vector<ShapedGlyph> glyphs;
    glyphs.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        float advance = Advance(text[i], bold, px);
        // Kerning goes into the advance of the first character of a pair: 8 with a kerning of -1
        // moves the pen 7. The last character has no partner here, so pairs are not kerned across
        // stretches.
        if (i + 1 < text.size()) advance += Kerning(text[i], text[i + 1], bold, px);
        glyphs.push_back({static_cast<std::uint32_t>(text[i]), static_cast<std::uint32_t>(i), advance, {0, 0}});
    }
    return glyphs;
}

TextBlock LayOutText(const std::vector<TextRun>& runs, const TextLayoutStyle& style, FontMetrics& metrics) {
    std::vector<StyledChar> chars;
    for (const TextRun& run : runs) {
        for (char32_t c : run.text) {
            if (c == U'\r') continue;
            StyledChar styled{c, style.bold || run.bold, style.italic || run.italic, run.size.value_or(style.fontPx),
                              run.color.value_or(style.color), 0, false, {}};
            chars.push_back(std::move(styled));
        }
    }
    // Shape each stretch of one face and size between line breaks.
    for (std::size_t begin = 0; begin < chars.size();) {
        if (chars[begin].code == U'\n') {
            ++begin;
            continue;
        }
        std::size_t end = begin + 1;
        while (end < chars.size() && chars[end].code != U'\n' && chars[end].bold == chars[begin].bold &&
               chars[end].px == chars[begin].px)
            ++end;
        std::u32string text;
        for (std::size_t k = begin; k < end; ++k) text += chars[k].code;
        // Marks everything as the inside of a cluster; the glyphs that come back then clear the
        // mark where a cluster starts. Breaking tests the mark so that it never splits a ligature.
        for (std::size_t k = begin; k < end; ++k) chars[k].continuation = true;
        for (const ShapedGlyph& g : metrics.Shape(text, chars[begin].bold, chars[begin].px)) {
            // Cluster indices count from the start of the stretch; the clamp keeps one that is too
            // large on the stretch's last character.
            const std::size_t at = begin + std::min<std::size_t>(g.cluster, end - begin - 1);
            chars[at].advance += g.advance;
            chars[at].continuation = false;
            chars[at].glyphs.push_back(g);
        }
        chars[begin].continuation = false;
        begin = end;
    }
    const float maxWidth = style.box.width();
    std::vector<Line> lines;
    Line line;
    float lineWidth = 0;      // every character so far, spaces included
    std::size_t breakAt = 0;  // first character after the last space run; 0: none
    // Closes the current line at end and starts the next one there. The width is taken at the last
    // character that is not a space, so trailing spaces do not disturb centring or right
    // alignment.
    auto finish = [&](std::size_t end) {
        line.end = end;
        line.width = 0;
        float w = 0;
        for (std::size_t k = line.begin; k < end; ++k) {
            if (chars[k].code == U'\n') continue;
            w += chars[k].advance;
            if (!IsSpace(chars[k].code)) line.width = w;
        }
        lines.push_back(line);
        line = Line{};
        line.begin = end;
        lineWidth = 0;
        breakAt = 0;
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const StyledChar& c = chars[i];
        if (c.code == U'\n') {
            finish(i + 1);
            continue;
        }
        // Spaces never cause a break and may hang over the edge. Requiring a character already on
        // the line avoids empty lines when the box is narrower than one glyph.
        if (style.wrap && !IsSpace(c.code) && !c.continuation && i > line.begin &&
            lineWidth + c.advance > maxWidth + 0.01f) {
            // With characters 10 wide and a box of 45, "aa bb" overflows at the second b: the cut
            // falls at index 3, and the first b is carried over as a width of 10. Without a space
            // on the line, the cut is right before the current character.
            std::size_t cut = breakAt > line.begin ? breakAt : i;
            finish(cut);
            lineWidth = 0;
            for (std::size_t k = line.begin; k < i; ++k) lineWidth += chars[k].advance;
        }
        lineWidth += c.advance;
        if (IsSpace(c.code) && i + 1 < chars.size() && !IsSpace(chars[i + 1].code)) breakAt = i + 1;
    }
    if (line.begin < chars.size() || lines.empty() || (!chars.empty() && chars.back().code == U'\n'))
        finish(chars.size());

    TextBlock block;
    block.lines = static_cast<int>(lines.size());
    for (Line& l : lines) {
        float px = 0;
        for (std::size_t k = l.begin; k < l.end; ++k) px = std::max(px, chars[k].px);
        // This also covers empty text, which still yields one line.
        if (px == 0) px = style.fontPx;  // an empty line keeps the base size
        bool bold = style.bold;
        l.m = metrics.Line(bold, px);
        block.height += (l.m.ascent - l.m.descent + l.m.lineGap) * style.lineSpacing;
        block.width = std::max(block.width, l.width);
    }

    float top = style.box.max.y;
    if (VerticalPart(style.alignment) == 1)
        top = style.box.centre().y + block.height * 0.5f;
    else if (VerticalPart(style.alignment) == 2)
        top = style.box.min.y + block.height;

    float y = top;
    for (const Line& l : lines) {
        float height = (l.m.ascent - l.m.descent + l.m.lineGap) * style.lineSpacing;
        // With y up, a line whose top is at 100, with ascent 12, descent -4, no gap and spacing 1,
        // has its baseline at 88 and the next line's top at 84.
        float baseline = y - l.m.ascent * style.lineSpacing;
        float x = style.box.min.x;
        if (HorizontalPart(style.alignment) == 1)
            x = style.box.centre().x - l.width * 0.5f;
        else if (HorizontalPart(style.alignment) == 2)
            x = style.box.max.x - l.width;
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const StyledChar& c = chars[k];
            if (c.code == U'\n') continue;
            float pen = x;
            // All glyphs of a cluster hang on its first character; the others have no glyphs and
            // no advance. A space moves the pen without leaving a glyph.
            for (const ShapedGlyph& g : c.glyphs) {
                if (!IsSpace(c.code))
                    block.glyphs.push_back(
                        {c.code, g.glyph, c.bold, c.italic, c.px, {pen + g.offset.x, baseline + g.offset.y}, c.color});
                pen += g.advance;
            }
            x += c.advance;
        }
        y -= height;
    }
    return block;
}

}  // namespace engine
