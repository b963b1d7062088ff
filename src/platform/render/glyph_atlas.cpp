/*
 * Packs rendered glyphs into one texture, left to right along shelves that stack downwards. Find
 * renders and uploads a glyph on first request and afterwards answers from its map. Clear empties
 * map, shelves and texture together, which ends the life of every pointer Find has returned.
 */
#include "platform/render/glyph_atlas.hpp"

namespace engine {

GlyphAtlas::GlyphAtlas(int size) : size_(size), texture_(size, size) {}

void GlyphAtlas::Clear() {
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    texture_.Clear();
}

const AtlasGlyph* GlyphAtlas::Find(const FontFace& face, std::uint32_t glyph, int px) {
    Key key{&face, glyph, px};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    GlyphBitmap bitmap = face.Render(glyph, static_cast<float>(px));
    AtlasGlyph placed;
    placed.width = bitmap.width;
    placed.height = bitmap.height;
    placed.offsetX = bitmap.offsetX;
    placed.offsetY = bitmap.offsetY;
    // A blank glyph such as a space is remembered too but takes no room.
    if (bitmap.width > 0) {
        constexpr int kPad = 1;  // keeps filtering from bleeding between neighbours
        // A glyph larger than the whole texture gives null even after Clear, so asking again
        // cannot help.
        if (bitmap.width + kPad > size_ || bitmap.height + kPad > size_) return nullptr;
        // At size 2048 with shelfX_ 2040, a glyph 10 wide needs 2051 and starts a new shelf, below
        // the tallest glyph of the last one.
        if (shelfX_ + bitmap.width + kPad > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bitmap.height + kPad > size_) return nullptr;
        texture_.Update(shelfX_, shelfY_, bitmap.width, bitmap.height, bitmap.pixels.data());
        const float s = static_cast<float>(size_);
        placed.uvMin = Vec2(static_cast<float>(shelfX_) / s, static_cast<float>(shelfY_) / s);
        placed.uvMax =
            Vec2(static_cast<float>(shelfX_ + bitmap.width) / s, static_cast<float>(shelfY_ + bitmap.height) / s);
        shelfX_ += bitmap.width + kPad;
        shelfHeight_ = std::max(shelfHeight_, bitmap.height + kPad);
    }
    // Later insertions do not move entries of an unordered_map, so the pointer holds until Clear.
    return &glyphs_.emplace(key, placed).first->second;
}

}  // namespace engine
