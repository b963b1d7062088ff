#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/math.hpp"
#include "platform/render/font_face.hpp"
#include "platform/render/gpu_texture.hpp"

namespace engine {

// A glyph's place in the atlas, and where to draw it from the pen position (x right,
// y down).
struct AtlasGlyph {
    Vec2 uvMin{0, 0};  // texture coordinates of its top-left corner
    Vec2 uvMax{0, 0};  // and of its bottom-right corner
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
};

// Rendered glyphs of any face, glyph number and whole pixel size, packed on shelves into
// one single-channel texture as they are first asked for. When the texture is full,
// Find gives null; the caller draws what it has, then Clears and asks again.
// Needs a current OpenGL context for its whole life.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 2048);

    // Null only when the glyph does not fit any more.
    const AtlasGlyph* Find(const FontFace& face, std::uint32_t glyph, int px);
    void Clear();
    GpuTexture& texture() { return texture_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    struct Key {
        const FontFace* face;
        std::uint32_t glyph;
        int px;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.face) ^
                   (std::hash<std::uint64_t>()((std::uint64_t(k.glyph) << 16) ^ k.px) * 31);
        }
    };

    int size_;
    GpuTexture texture_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine
