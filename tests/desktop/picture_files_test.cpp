/*
 * Tests the way pictures go to and from disk, and the colour bleeding applied to their clear
 * pixels. WritePng and LoadImageFile are checked against each other in a temporary folder, then
 * with bad paths, bad contents and sizes around the largest side allowed. One test patches the
 * header of a PNG it has written and hands the bytes to DecodeImage, to show that the declared
 * size alone is enough for a refusal. The bleeding tests work on pictures in memory and need no
 * folder.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/desktop/desktop_screenshot.hpp"
#include "platform/render/image_data.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps parallel test processes from sharing, and deleting, one
        // folder.
        dir_ = fs::path(::testing::TempDir()) / ("pictures-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PictureFilesTest, PngRoundTripKeepsPixelsTopRowFirst) {
    engine::ImageData image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 0);
    // Red and blue change with the pixel's index and green stays at 7, so swapped rows, columns or
    // channels would show. Pixel 3, the first of the second row, is (120, 7, 252, 255); with the
    // rows flipped it would come back first.
    for (int i = 0; i < 6; ++i) {
        image.rgba[i * 4] = static_cast<std::uint8_t>(i * 40);
        image.rgba[i * 4 + 1] = 7;
        image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
        image.rgba[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(engine::WritePng(dir_ / "shot.png", image, error)) << error;
    // After a successful write no temporary file may be left beside the picture.
    EXPECT_FALSE(fs::exists(dir_ / "shot.png.tmp"));
    auto back = engine::LoadImageFile(dir_ / "shot.png", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST_F(PictureFilesTest, UnwritablePlaceIsAnError) {
    engine::ImageData image;
    image.width = image.height = 1;
    image.rgba = {1, 2, 3, 255};
    std::string error;
    // The parent folder does not exist, and WritePng has to report that instead of creating it.
    EXPECT_FALSE(engine::WritePng(dir_ / "no-such-folder" / "shot.png", image, error));
    EXPECT_THAT(error, HasSubstr("cannot be written"));
    EXPECT_FALSE(engine::WritePng(dir_ / "empty.png", engine::ImageData{}, error));
}

TEST_F(PictureFilesTest, BadPicturesSayWhy) {
    // Begins with the first four bytes of the PNG signature, so the start looks right but the rest
    // does not.
    std::ofstream(dir_ / "junk.png", std::ios::binary) << "\x89PNG not really";
    // Opening the stream is enough to create a file of zero bytes.
    std::ofstream(dir_ / "empty.png", std::ios::binary);
    std::string error;
    EXPECT_FALSE(engine::LoadImageFile(dir_ / "junk.png", error));
    EXPECT_THAT(error, HasSubstr("not a picture"));
    EXPECT_FALSE(engine::LoadImageFile(dir_ / "empty.png", error));
    EXPECT_THAT(error, HasSubstr("empty"));
    EXPECT_FALSE(engine::LoadImageFile(dir_ / "missing.png", error));
    EXPECT_EQ(error, "no such file");
    // A folder exists but is no picture file, so it must fail as well; the wording is left open.
    EXPECT_FALSE(engine::LoadImageFile(dir_, error));
}

// A picture's size is read from its header before its pixels: one over 8192 a side is
// refused, however small its file, and says how large it is.
TEST_F(PictureFilesTest, PicturesLargerThanTheLargestSideAreRefusedBeforeDecoding) {
    auto write = [&](const char* name, int w, int h) {
        engine::ImageData image;
        image.width = w;
        image.height = h;
        // The cast makes the whole product a size_t calculation instead of an int one.
        image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 200);
        std::string error;
        EXPECT_TRUE(engine::WritePng(dir_ / name, image, error)) << error;
    };
    struct Case {
        const char* name;
        int w, h;
        const char* refusal;  // empty: read
    };
    // Covers both sides of the limit in both directions: 8192 is still read, 8193 is refused. The
    // expected texts spell the numbers out, so changing kMaxImageSide means changing them too.
    const Case cases[] = {
        {"widest.png", engine::kMaxImageSide, 1, ""},
        {"tallest.png", 1, engine::kMaxImageSide, ""},
        {"too_wide.png", engine::kMaxImageSide + 1, 1, "the picture is 8193x1 pixels, larger than the 8192 pixels"},
        {"too_tall.png", 2, engine::kMaxImageSide + 1, "the picture is 2x8193 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, c.w, c.h);
        std::string error;
        auto image = engine::LoadImageFile(dir_ / c.name, error);
        if (*c.refusal) {
            EXPECT_FALSE(image);
            EXPECT_THAT(error, HasSubstr(c.refusal));
        } else {
            // Asserted, not just expected, because the next lines dereference the image.
            ASSERT_TRUE(image) << error;
            EXPECT_EQ(image->width, c.w);
            EXPECT_EQ(image->height, c.h);
        }
    }

    // A file of a few bytes whose header declares 16000x16000: a gigabyte of pixels.
    std::string bytes;
    {
        // Reuses the widest.png that the loop above wrote, so this part has to come after it.
        std::ifstream in(dir_ / "widest.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its name at
    // offset 12. Width and height follow at 16 and 20, so the patch needs 24 bytes.
    ASSERT_GT(bytes.size(), 24u);
    ASSERT_EQ(bytes.substr(12, 4), "IHDR");
    for (int field : {16, 20}) {  // width, then height, big-endian
        const unsigned side = 16000;
        // Writes the highest byte first: 16000 is 0x3E80, stored as 00 00 3E 80. The chunk's
        // checksum is not recomputed, yet the error expected below is the one about size.
        for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>((side >> (8 * (3 - i))) & 0xff);
    }
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error));
    EXPECT_EQ(error, "the picture is 16000x16000 pixels, larger than the 8192 pixels a side that can be drawn");
}

// Clear pixels take the colour of the nearest drawn one and stay clear; drawn pixels,
// and pictures with nothing drawn or nothing clear, keep their colours.
TEST(BleedIntoClearTest, ClearPixelsTakeTheNearestDrawnColour) {
    // Starts with zeros throughout, so a pixel is clear until set gives it an alpha.
    auto picture = [](int w, int h) {
        engine::ImageData image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
        return image;
    };
    auto set = [](engine::ImageData& image, int x, int y, std::array<std::uint8_t, 4> c) {
        std::copy(c.begin(), c.end(), image.pixel(x, y));
    };
    // Returns the pixel as one array, so a failed comparison shows its four channels together.
    auto at = [](const engine::ImageData& image, int x, int y) {
        const std::uint8_t* p = image.pixel(x, y);
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    using Px = std::array<std::uint8_t, 4>;

    // Red sits at (0,1) and blue at (6,1). Pixel (2,2) is about 2.2 from the red and 4.1 from the
    // blue, so it turns red; (4,1) is 4 from the red and 2 from the blue. Column 3 is equally far
    // from both, so nothing is expected of it. The half-clear blue counts as drawn, but its alpha
    // does not spread.
    engine::ImageData two = picture(7, 3);
    set(two, 0, 1, {200, 10, 10, 255});  // red at the left
    set(two, 6, 1, {10, 10, 200, 128});  // half-clear blue at the right
    engine::BleedIntoClear(two);
    EXPECT_EQ(at(two, 0, 1), (Px{200, 10, 10, 255}));
    EXPECT_EQ(at(two, 6, 1), (Px{10, 10, 200, 128}));
    EXPECT_EQ(at(two, 1, 0), (Px{200, 10, 10, 0})) << "the corner next to the red";
    EXPECT_EQ(at(two, 2, 2), (Px{200, 10, 10, 0}));
    EXPECT_EQ(at(two, 5, 0), (Px{10, 10, 200, 0})) << "nearer the blue";
    EXPECT_EQ(at(two, 4, 1), (Px{10, 10, 200, 0}));

    // The one coloured pixel has alpha 0, so it must not act as a source for the others.
    engine::ImageData empty = picture(4, 4);
    set(empty, 1, 1, {9, 9, 9, 0});
    // Copied first, because BleedIntoClear changes the picture in place.
    const engine::ImageData before = empty;
    engine::BleedIntoClear(empty);
    EXPECT_EQ(empty.rgba, before.rgba) << "nothing drawn";

    engine::ImageData full = picture(2, 2);
    // Fills alpha as well: 77 is not clear, so there is nothing to bleed into. The 16 below is 2 x
    // 2 pixels of 4 bytes.
    std::fill(full.rgba.begin(), full.rgba.end(), std::uint8_t{77});
    engine::BleedIntoClear(full);
    EXPECT_EQ(full.rgba, std::vector<std::uint8_t>(16, 77)) << "nothing clear";
}

}  // namespace
}  // namespace app
