/*
 * Makes two kinds of texture: a colour picture, uploaded once with mipmaps, and a single-channel
 * sheet that starts at zero and is filled in pieces through Update. Creating or updating either
 * leaves it bound on the active texture unit, in place of what was there.
 */
#include "platform/render/gpu_texture.hpp"

#include <algorithm>
#include <vector>

#include <epoxy/gl.h>

namespace engine {

GpuTexture::GpuTexture(const ImageData& image) : width_(image.width), height_(image.height) {
    // OpenGL wants the bottom row first; flip so texture coordinate v runs up the picture.
    ImageData flipped{image.width, image.height, std::vector<std::uint8_t>(image.rgba.size())};
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    // In a picture of height 3, row 0 of the copy comes from row 2 of the image.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[static_cast<std::size_t>(image.height - 1 - y) * row], row,
                    &flipped.rgba[static_cast<std::size_t>(y) * row]);
    // Must come before the upload and the mipmaps, since filtering mixes in the colour of clear
    // pixels as well.
    BleedIntoClear(flipped);
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GpuTexture::GpuTexture(int width, int height) : width_(width), height_(height) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps here, and OpenGL's default filter expects them: without this line the
    // texture would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A null upload leaves the contents undefined, so they are zeroed at once.
    Clear();
}

GpuTexture::~GpuTexture() { glDeleteTextures(1, &id_); }

void GpuTexture::Bind(int unit) const {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

void GpuTexture::Update(int x, int y, int width, int height, const unsigned char* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    // By default OpenGL takes rows to start at multiples of 4 bytes: a glyph 5 wide would be read
    // as 8 bytes a row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are not flipped here as they are for pictures, so v runs down the sheet, as the glyph
    // atlas counts it.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

void GpuTexture::Clear() {
    std::vector<unsigned char> zeros(static_cast<std::size_t>(width_) * height_, 0);
    Update(0, 0, width_, height_, zeros.data());
}

}  // namespace engine
