#pragma once

#include "platform/render/image_data.hpp"

namespace engine {

// A picture uploaded to the graphics card, smoothly filtered, repeating at its edges.
// Needs a current OpenGL context for its whole life.
class GpuTexture {
public:
    explicit GpuTexture(const ImageData& image);
    // An empty single-channel texture for glyphs.
    GpuTexture(int width, int height);
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    void Bind(int unit = 0) const;
    // Writes single-channel pixels (rows top first) into a part of a glyph texture.
    void Update(int x, int y, int width, int height, const unsigned char* pixels);
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
