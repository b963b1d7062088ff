// The window's run options as a user meets them: where settings and analytics go, the
// logical screen of --screen, the frame cap of an interactive run and the quiet log.
// CTest runs these under xvfb-run with the Window group.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/image_data.hpp"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kContent = SPROUT_CONTENT_DIR;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scratch {
public:
    Scratch() {
        std::string pattern = ::testing::TempDir() + "sprout-window-run-XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    fs::path config() const { return path_ / "config"; }
    fs::path data() const { return path_ / "data"; }
    fs::path Script(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
        return path_ / name;
    }

private:
    fs::path path_;
};

struct Outcome {
    int code = -1;
    std::string out, err;
    double seconds = 0;  // from start to exit, as the caller saw it
};

// Runs sprout in the current display with the user's folders in the scratch folder.
// With `stopAfter` it is asked to close (SIGTERM, as a window manager would) after that
// many seconds.
Outcome Sprout(const Scratch& dir, std::vector<std::string> args, double stopAfter = 0) {
    const fs::path out = dir.path() / "stdout", err = dir.path() / "stderr";
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", dir.config().c_str(), 1);
        setenv("XDG_DATA_HOME", dir.data().c_str(), 1);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv{const_cast<char*>(SPROUT_BINARY)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(SPROUT_BINARY, argv.data());
        _exit(127);
    }
    if (stopAfter > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(stopAfter));
        kill(pid, SIGTERM);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
}

// Opens the options panel and presses Sound Off, at the screen points of a 1080 × 1920
// headless run.
// The whole number in `text` between `before` and `after` ("frames: 12," gives 12); -1
// when there is none.
long NumberBetween(const std::string& text, const std::string& before, const std::string& after) {
    for (auto at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        std::size_t end = at + before.size();
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at + before.size() && text.compare(end, after.size(), after) == 0)
            return std::stol(text.substr(at + before.size(), end - at - before.size()));
    }
    return -1;
}

constexpr const char* kSoundOffByPixels = "wait 3\ntap 540 830\nwait 3\ntap 720 780\nwait 3\n";

TEST(WindowRunOptionsTest, AScreenshotRunWritesNothingToTheUsersFolders) {
    Scratch dir;
    fs::path script = dir.Script("off.txt", "wait 3\nclick Canvas/Options Button\nwait 3\n");
    Outcome r = Sprout(dir, {"--screenshot", (dir.path() / "shot.png").string(), "--input", script.string(), "--content",
                         kContent.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / "shot.png"));
    EXPECT_FALSE(fs::exists(dir.config())) << "the user's settings were touched";
    EXPECT_FALSE(fs::exists(dir.data())) << "the user's analytics were touched";
}

TEST(WindowRunOptionsTest, SettingsGoWhereTheRunSays) {
    Scratch dir;
    const fs::path settings = dir.path() / "mine" / "settings.json";
    fs::create_directories(settings.parent_path());
    fs::path script = dir.Script("off.txt", "wait 3\nclick Canvas/Options Button\nwait 3\nclick Canvas/Options Panel/Sound Off\nwait 3\n");
    Outcome r = Sprout(dir, {"--screenshot", (dir.path() / "shot.png").string(), "--input", script.string(), "--settings",
                         settings.string(), "--content", kContent.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json stored = nlohmann::json::parse(ReadAll(settings));
    EXPECT_EQ(stored["float"]["volume"], 0);
    EXPECT_EQ(stored["float"]["sensitivity"], 5);
    EXPECT_FALSE(fs::exists(dir.config()));
}

TEST(WindowRunOptionsTest, ScreenGivesTheWindowTheHeadlessScreenScaledToTheDisplay) {
    Scratch dir;
    fs::path script = dir.Script("pixels.txt", kSoundOffByPixels);
    const fs::path settings = dir.path() / "settings.json", shot = dir.path() / "shot.png";
    Outcome r = Sprout(dir, {"--screenshot", shot.string(), "--screen", "1080x1920", "--input", script.string(),
                         "--settings", settings.string(), "--content", kContent.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The same taps that press Sound Off headless press it in the window.
    EXPECT_EQ(nlohmann::json::parse(ReadAll(settings))["float"]["volume"], 0) << ReadAll(settings);
    // 1080 × 1920 does not fit the 1280 × 1024 display: the window keeps the shape, smaller.
    std::string error;
    auto image = engine::LoadImageFile(shot, error);
    ASSERT_TRUE(image) << error;
    EXPECT_LE(image->height, 1024);
    EXPECT_NEAR(static_cast<double>(image->width) / image->height, 1080.0 / 1920.0, 0.01);
}

TEST(WindowRunOptionsTest, AnInteractiveRunKeepsToTheDisplaysRefresh) {
    Scratch dir;
    Outcome r = Sprout(dir, {"--frame-stats", "--scene", "HomeScreen", "--content", kContent.string()}, 3.0);
    ASSERT_EQ(r.code, 0) << r.err;
    const long frames = NumberBetween(r.out, "frames: ", ",");
    const long rate = NumberBetween(r.out, "paced to at most ", " frames a second");
    ASSERT_GE(frames, 0) << r.out;
    ASSERT_GE(rate, 0) << r.out;
    // At most one frame per refresh over the time the program ran (it ran less than the
    // test waited), with a frame of slack for the first.
    EXPECT_LE(frames, rate * r.seconds + 2) << r.out;
    EXPECT_GT(frames, 0);
}

TEST(WindowRunOptionsTest, DeveloperLinesArePrintedOnlyWhenVerbose) {
    Scratch dir;
    fs::path script = dir.Script("options.txt", "wait 3\nclick Canvas/Options Button\nwait 3\n");
    auto run = [&](bool verbose) {
        std::vector<std::string> args{"--screenshot", (dir.path() / "shot.png").string(), "--input", script.string(),
                                      "--content", kContent.string()};
        if (verbose) args.push_back("--verbose");
        return Sprout(dir, args);
    };
    Outcome quiet = run(false), verbose = run(true);
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    ASSERT_EQ(verbose.code, 0) << verbose.err;
    EXPECT_THAT(quiet.out, Not(HasSubstr("Sound\n")));
    EXPECT_THAT(verbose.out, HasSubstr("Sound\n"));
}

}  // namespace
