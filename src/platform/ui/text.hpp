#pragma once

#include <span>
#include <string>

#include "platform/scenefile/asset_path.hpp"
#include "platform/scenefile/enum_names.hpp"
#include "platform/ui/graphic.hpp"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };
inline EnumNameList EnumNames(TextAnchor) {
    static constexpr const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    return names;
}

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
inline EnumNameList EnumNames(FontStyle) {
    static constexpr const char* names[] = {"Normal", "Bold", "Italic", "BoldAndItalic"};
    return names;
}

// A string drawn inside its rectangle; with richText, markup tags in it (<b>, <color=...>)
// style parts of it when drawn. Text takes no pointers by default, so labels never hide
// what lies beneath them. An outline (outlineWidth canvas units of outlineColor round
// every glyph) or a drop shadow (the glyphs again in shadowColor, shadowOffset canvas
// units away, under them) keeps text legible over a busy picture or the 3D view; either
// is off while its colour is clear or its size zero.
class Text : public Graphic {
public:
    Text() {
        color = Color{0.196f, 0.196f, 0.196f, 1};
        raycastTarget = false;
    }

    std::string text;
    AssetPath font;  // empty: the default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{3, -3};

    bool HasOutline() const { return outlineWidth > 0 && outlineColor.a > 0; }
    bool HasShadow() const { return shadowColor.a > 0 && (shadowOffset.x != 0 || shadowOffset.y != 0); }

    void SetText(std::string value) { text = std::move(value); }

    static void Describe(TypeBuilder<Text>& type);

};

}  // namespace engine
