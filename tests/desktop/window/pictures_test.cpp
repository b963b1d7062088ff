// The pictures in docs/, taken as the README says a player would see them: each is the
// program's own --screenshot of a shipped scene after an input script. The test takes
// every one and checks it shows something; with SPROUT_UPDATE_PICTURES=1 it also writes
// them into docs/, so the pages show the game as it is:
//   SPROUT_UPDATE_PICTURES=1 xvfb-run -a build/tests/test_desktop_window --gtest_filter='Pictures/*'

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/render/image_data.hpp"
#include "support/sprout_process.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = SPROUT_CONTENT_DIR;
const fs::path kDocs = fs::path(SPROUT_CONTENT_DIR).parent_path() / "docs";
const fs::path kScripts = fs::path(SPROUT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "scripts";

struct Picture {
    const char* file;    // under docs/
    const char* scene;
    const char* script;  // under tests/e2e/scripts; empty: --frames alone
    int frames;          // 0: the script's own length
    std::vector<std::string> extra;
};

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures{
        {"screenshot-home.png", "HomeScreen", "", 20, {}},
        {"screenshot-scene-selection.png", "SceneSelection", "", 30, {}},
        {"screenshot-garden-exploring.png", "VizGarden", "picture_garden_exploring.txt", 0, {}},
        {"screenshot-coin-game.png", "VizGarden", "viz_screenshot_coin_level.txt", 0, {}},
        {"screenshot-coin-win.png", "VizGarden", "picture_coin_win.txt", 0, {}},
        {"screenshot-garden-settings.png", "VizGarden", "picture_garden_settings.txt", 0, {}},
        {"screenshot-demo.png", "Demo", "", 30, {}},
        {"screenshot-slingshot.png", "VizRange", "viz_range_screenshot_slingshot.txt", 0, {}},
        {"screenshot-letters.png", "VizRange", "viz_range_screenshot_letters.txt", 0, {}},
        {"screenshot-temple-door.png", "VizTemple", "viz_temple_screenshot_door.txt", 0, {}},
        {"screenshot-temple-ar.png", "VizTemple", "viz_temple_screenshot_ar.txt", 0, {"--ar"}},
        {"screenshot-fruits-match.png", "VizFruits", "viz_screenshot_match_level.txt", 0, {}},
        {"screenshot-garden-treasure.png", "VizGarden", "picture_garden_treasure.txt", 0, {}},
        {"screenshot-market-scales.png", "VizMarket", "picture_market_scales.txt", 0, {}},
        {"screenshot-fruits-colours.png", "VizFruits", "picture_fruits_colours.txt", 0, {}},
        {"screenshot-home-options.png", "HomeScreen", "picture_home_options.txt", 0, {}},
        {"screenshot-temple.png", "VizTemple", "", 90, {}},
        {"screenshot-adventure-village.png", "Adventure", "adventure_screenshot.txt", 0, {}},
        // The flight's script turns the camera by pixels of the screen it was written on.
        {"screenshot-adventure-flight.png", "HomeScreen", "adventure_flight_screenshot.txt", 0,
         {"--screen", "1920x1080"}},
    };
    return pictures;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program on the display the test has, with settings and data kept in scratch.
sprout_test::Outcome RunInWindow(const std::vector<std::string>& args, const fs::path& scratch) {
    std::string cmd = "env SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=" + Quote((scratch / "config").string()) +
                      " XDG_DATA_HOME=" + Quote((scratch / "data").string()) + " " + Quote(SPROUT_BINARY);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((scratch / "out.txt").string()) + " 2>" + Quote((scratch / "err.txt").string());
    sprout_test::Outcome r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = sprout_test::ReadFile(scratch / "out.txt");
    r.err = sprout_test::ReadFile(scratch / "err.txt");
    return r;
}

void PrintTo(const Picture& p, std::ostream* os) { *os << p.file; }

class PicturesTest : public ::testing::TestWithParam<Picture> {};

TEST_P(PicturesTest, TheProgramTakesItAndItShowsTheScene) {
    const Picture& p = GetParam();
    sprout_test::ScratchFolder scratch("sprout-picture");
    const fs::path shot = scratch.path() / p.file;
    std::vector<std::string> args{"--screenshot", shot.string(), "--scene", p.scene, "--content", kContent.string()};
    if (*p.script) {
        args.push_back("--input");
        args.push_back((kScripts / p.script).string());
    }
    if (p.frames > 0) {
        args.push_back("--frames");
        args.push_back(std::to_string(p.frames));
    }
    args.insert(args.end(), p.extra.begin(), p.extra.end());
    sprout_test::Outcome r = RunInWindow(args, scratch.path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("error:"), std::string::npos) << r.err;

    std::string error;
    auto image = engine::LoadImageFile(shot, error);
    ASSERT_TRUE(image) << error;
    // A whole picture: many colours, none of them covering nearly all of it (a plain
    // background may cover much of a menu).
    std::map<std::uint32_t, int> counts;
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        ++counts[image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]];
    EXPECT_GT(counts.size(), 200u);
    int most = 0;
    for (auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_LT(most, image->width * image->height * 17 / 20);

    if (const char* update = std::getenv("SPROUT_UPDATE_PICTURES"); update && std::string(update) == "1") {
        std::error_code ec;
        fs::copy_file(shot, kDocs / p.file, fs::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << (kDocs / p.file) << ": " << ec.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PicturesTest, ::testing::ValuesIn(Pictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string name;
                             for (const char* c = info.param.file; *c && *c != '.'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
