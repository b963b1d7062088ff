#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Pictures drawn from a font instead of a file, named where a picture's asset path
// goes: "emoji:apple" (a colour emoji: fruits, vegetables, animals and things) or
// "icon:home" (a one-colour icon that takes the colour of what shows it). An emoji may
// also be named by its code point: "emoji:U+1F34E".
enum class PictureFont { Emoji, Icon };

struct PictureName {
    PictureFont font = PictureFont::Emoji;
    std::string name;     // as written after the prefix
    std::u32string codes;  // the characters to draw
};

// True for a path with the "emoji:" or "icon:" prefix, known name or not.
bool IsPictureName(std::string_view path);

// The picture a name stands for; nullopt with the reason in `error` for an unknown one.
std::optional<PictureName> ParsePictureName(std::string_view path, std::string& error);

// Where an emoji drawn ahead of time is kept in the content folder, for builds that
// cannot draw colour glyphs (the web page): "pictures/emoji/1f34e.png". Empty for icons.
std::string DrawnPicturePath(const PictureName& picture);

// Every short name of a font's pictures, in table order.
std::vector<std::string_view> PictureNames(PictureFont font);

}  // namespace engine
