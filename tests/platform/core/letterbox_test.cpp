// A screen of a fixed shape inside a window of another: as large as fits, centred.

#include <gtest/gtest.h>

#include "platform/core/screen.hpp"

namespace engine {
namespace {

TEST(Letterbox, FitsTheScreenCentredWithoutStretching) {
    struct Case {
        int areaWidth, areaHeight, screenWidth, screenHeight;
        Letterbox box;
    };
    const Case cases[] = {
        {540, 960, 1080, 1920, {0, 0, 540, 960}},    // the same shape: the whole area
        {960, 540, 1080, 1920, {328, 0, 304, 540}},  // a portrait screen in a landscape window
        {540, 960, 1920, 1080, {0, 328, 540, 304}},  // and the other way round
        {1000, 1000, 100, 50, {0, 250, 1000, 500}},  // scaled up
        {7, 5, 3, 3, {1, 0, 5, 5}},                  // odd bars: the spare pixel on the far side
        {0, 100, 10, 10, {0, 0, 1, 1}},              // nothing to fit into
        {100, 100, 0, 10, {0, 0, 1, 1}},             // no screen
    };
    for (const Case& c : cases) {
        const Letterbox b = Letterbox::Fit(c.areaWidth, c.areaHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(b.x, c.box.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(b.y, c.box.y) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(b.width, c.box.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(b.height, c.box.height) << c.areaWidth << "x" << c.areaHeight;
    }
}

}  // namespace
}  // namespace engine
