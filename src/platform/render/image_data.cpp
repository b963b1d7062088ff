/*
 * Turns picture files into RGBA pixels and prepares such pixels for smooth filtering.
 * LoadImageFile reads the bytes and passes them to DecodeImage, which checks the byte count and
 * the declared size before it decodes; a failure gives nullopt and a message in error.
 * BleedIntoClear works separately on finished pixels and changes colours but not alpha.
 */
#include "platform/render/image_data.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PNM
#include <stb/stb_image.h>

#include "platform/core/regular_file.hpp"

namespace engine {

namespace {
constexpr std::size_t kMaxImageFileBytes = 64u << 20;
}  // namespace

std::optional<ImageData> DecodeImage(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    if (size == 0) {
        error = "the file is empty";
        return std::nullopt;
    }
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "the file is too large";
        return std::nullopt;
    }
    // If the header cannot be read the size check is passed over, and the load below fails with
    // the reason.
    int w = 0, h = 0, channels = 0;
    // The header says how large the pixels will be; a small file can declare gigabytes.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) &&
        (w > kMaxImageSide || h > kMaxImageSide)) {
        error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                " pixels, larger than the " + std::to_string(kMaxImageSide) + " pixels a side that can be drawn";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds, so the buffer is w * h * 4 bytes;
    // channels still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("not a picture that can be read (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<ImageData> LoadImageFile(const std::filesystem::path& file, std::string& error) {
    std::string bytes, why;
    switch (ReadRegularFile(file, kMaxImageFileBytes, bytes, why)) {
        case FileRead::Read: break;
        case FileRead::Missing: error = "no such file"; return std::nullopt;
        case FileRead::Failed: error = "cannot be read (" + why + ")"; return std::nullopt;
    }
    return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
}

// A clear pixel's colour is unseen on its own, but filtering blends it into its neighbours: black
// under clear pixels would give a drawn shape a dark rim.
void BleedIntoClear(ImageData& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() != static_cast<std::size_t>(w) * h * 4) return;
    std::size_t clear = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) clear += image.rgba[i] == 0;
    // With no clear pixel there is nothing to fill, and with nothing drawn there is no colour to
    // spread.
    if (clear == 0 || clear == static_cast<std::size_t>(w) * h) return;
    // Outwards from the drawn pixels, a ring at a time: each clear pixel takes the colour
    // of the neighbour that reached it first. The first ring is the drawn pixels next to
    // a clear one.
    std::vector<std::uint8_t> reached(static_cast<std::size_t>(w) * h, 0);
    // Any alpha above 0 counts as drawn, so faint edge pixels keep their colour and pass it on.
    for (std::size_t i = 0; i < reached.size(); ++i) reached[i] = image.rgba[i * 4 + 3] != 0;
    std::vector<int> ring;
    for (int i = 0; i < w * h; ++i) {
        if (!reached[static_cast<std::size_t>(i)]) continue;
        const int x = i % w, y = i / w;
        bool edge = false;
        for (int dy = -1; dy <= 1 && !edge; ++dy)
            for (int dx = -1; dx <= 1 && !edge; ++dx) {
                const int nx = x + dx, ny = y + dy;
                // Positions outside the picture do not count as clear, so a drawn pixel at the
                // border is not an edge for that alone.
                edge = nx >= 0 && ny >= 0 && nx < w && ny < h && !reached[static_cast<std::size_t>(ny * w + nx)];
            }
        if (edge) ring.push_back(i);
    }
    std::vector<int> next;
    // In a row of four with only pixel 0 drawn, the rings are 0, then 1, 2 and 3, and all take
    // pixel 0's colour. A pixel joins a later ring once at most, so the loop ends.
    while (!ring.empty()) {
        next.clear();
        for (int i : ring) {
            const int x = i % w, y = i / w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int n = ny * w + nx;
                    if (reached[static_cast<std::size_t>(n)]) continue;
                    // Marked at once, so that another pixel of the same ring cannot reach it
                    // again.
                    reached[static_cast<std::size_t>(n)] = 1;
                    std::uint8_t* from = &image.rgba[static_cast<std::size_t>(i) * 4];
                    // Copies three bytes only: alpha stays 0 and the pixel stays invisible.
                    std::copy_n(from, 3, &image.rgba[static_cast<std::size_t>(n) * 4]);
                    next.push_back(n);
                }
        }
        ring.swap(next);
    }
}

}  // namespace engine
