#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/desktop_screenshot.hpp"
#include "platform/render/image_data.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class PictureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    for (int i = 0; i < 6; ++i) {
        image.rgba[i * 4] = static_cast<std::uint8_t>(i * 40);
        image.rgba[i * 4 + 1] = 7;
        image.rgba[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
        image.rgba[i * 4 + 3] = 255;
    }
    std::string error;
    ASSERT_TRUE(engine::WritePng(dir_ / "shot.png", image, error)) << error;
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
    EXPECT_FALSE(engine::WritePng(dir_ / "no-such-folder" / "shot.png", image, error));
    EXPECT_THAT(error, HasSubstr("cannot be written"));
    EXPECT_FALSE(engine::WritePng(dir_ / "empty.png", engine::ImageData{}, error));
}

TEST_F(PictureFilesTest, BadPicturesSayWhy) {
    std::ofstream(dir_ / "junk.png", std::ios::binary) << "\x89PNG not really";
    std::ofstream(dir_ / "empty.png", std::ios::binary);
    std::string error;
    EXPECT_FALSE(engine::LoadImageFile(dir_ / "junk.png", error));
    EXPECT_THAT(error, HasSubstr("not a picture"));
    EXPECT_FALSE(engine::LoadImageFile(dir_ / "empty.png", error));
    EXPECT_THAT(error, HasSubstr("empty"));
    EXPECT_FALSE(engine::LoadImageFile(dir_ / "missing.png", error));
    EXPECT_EQ(error, "no such file");
    EXPECT_FALSE(engine::LoadImageFile(dir_, error));
}

}  // namespace
}  // namespace app
