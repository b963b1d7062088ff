#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// What the command line asks for.
struct Options {
    enum class Mode { Desktop, Headless, Check };
    Mode mode = Mode::Desktop;

    std::optional<std::string> scene;           // default: the build list's first
    std::optional<std::int64_t> frames;         // default: the input script's end, then one more
    float dt = 1.0f / 60.0f;
    std::uint32_t seed = 0;
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool screenGiven = false;  // --screen: in the window, the logical size of the screen
    std::optional<std::filesystem::path> settings;  // default: in memory
    std::optional<std::filesystem::path> dataDir;   // default: nothing written
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> dump;
    std::optional<std::filesystem::path> content;   // default: the shipped content folder
    bool online = false;
    bool ar = false;           // an augmented-reality run: scenes that support it place their model
    std::string analyticsUrl;  // empty: events are not uploaded

    // The window only.
    std::optional<std::filesystem::path> screenshot;  // a PNG of the last frame
    bool noDraw = false;                               // frames run without being drawn
    bool frameStats = false;                           // the median time of a frame, printed at exit
    bool dtGiven = false;                              // --dt: a fixed frame time in the window too
    bool verbose = false;                              // the window prints the log's info lines too
    bool noShadows = false;                            // the sun casts no shadows
    bool noUi = false;                                 // the canvases are not drawn (pictures of a scene)
    std::optional<int> multisample;                    // samples a pixel, 0 or 4 (default: 4 unless a
                                                       // software renderer, which goes without)
};

struct CommandLine {
    Options options;
    // Set when the program should stop at once with this code: help or version (0), or a
    // usage error (2) whose text is in `message`.
    std::optional<int> exitCode;
    std::string message;  // help text for stdout, or the usage error for stderr
};

// Reads argv. Option values are checked here, so a bad one never reaches a run.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace app
