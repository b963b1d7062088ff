/*
 * Turns argv into Options, or into an exit code and a message when the program should stop. CLI11
 * first gathers the values in Raw, mostly as plain text. Then the combinations are checked against
 * the run mode, and the given values are converted by helpers that throw BadValue. Help, version
 * and CLI11's own errors return early, while a BadValue is caught at the end and reported in the
 * same form as a parse error. The option pointers are kept because their count() tells a given
 * option from one left out.
 */
#include "app/command_line.hpp"

#include <cstdlib>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/core/compat.hpp"

namespace app {

namespace {

// Holds what CLI11 stores during the parse. Numbers stay text, except multisample, so that the
// helpers below check the ranges and word the errors.
struct Raw {
    bool headless = false, check = false, online = false, ar = false;
    std::string scene, frames, dt, seed, screen, settings, dataDir, input, dump, content, analyticsUrl;
    std::string screenshot;
    bool noDraw = false, frameStats = false, verbose = false, version = false, noShadows = false, noUi = false;
    int multisample = 0;
};

// A usage error: which option, what is wrong.
struct BadValue {
    // Holds the text without the "error: " prefix and the help hint, which the catch in
    // ParseCommandLine adds.
    std::string message;
};

// Accepts text only when all of it is one number of type T: "12" passes, while "12abc", " 12" and
// "+12" fail, as does a number too large for T. A negative number passes for a signed T, so the
// caller checks the sign. After "12abc" the output already holds 12, so it may be used only when
// the result is true.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

std::int64_t ParseFrames(const std::string& text) {
    std::int64_t v = 0;
    // Zero frames is accepted here; only --screenshot needs at least one, and that is checked once
    // all options are read.
    if (!ParseWhole(text, v) || v < 0 || v > 1'000'000'000)
        throw BadValue{"--frames: expected a whole number of frames from 0 to 1000000000, got '" + text + "'"};
    return v;
}

float ParseDt(const std::string& text) {
    // Read as a double and narrowed only at the end, so the limits are tested before any rounding
    // to float. The isfinite test is needed because NaN compares false with both limits and would
    // otherwise pass.
    double v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = engine::FromChars(text.data(), end, v);
    // The frame time is a float: far below a microsecond it would round to 0 or stop the
    // clock advancing.
    if (ec != std::errc() || p != end || text.empty() || !std::isfinite(v) || v < 1e-6 || v > 10)
        throw BadValue{"--dt: expected a frame time in seconds above 0 (at least 0.000001) and at most 10 (e.g. 0.02), "
                       "got '" + text + "'"};
    return static_cast<float>(v);
}

std::uint32_t ParseSeed(const std::string& text) {
    // The type itself sets the range: "-1" and "4294967296" both fail in ParseWhole, so no further
    // test is needed.
    std::uint32_t v = 0;
    if (!ParseWhole(text, v))
        throw BadValue{"--seed: expected a whole number from 0 to 4294967295, got '" + text + "'"};
    return v;
}

void ParseScreen(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "10x20x30" leaves "20x30" as
    // the height and fails. The npos test must come first, since npos + 1 wraps to 0 and the
    // height would be read from the whole text.
    auto x = text.find('x');
    int w = 0, h = 0;
    constexpr int kMax = 16384;
    if (x == std::string::npos || !ParseWhole(text.substr(0, x), w) || !ParseWhole(text.substr(x + 1), h) || w < 1 ||
        h < 1 || w > kMax || h > kMax)
        throw BadValue{"--screen: expected WIDTHxHEIGHT in pixels, each 1 to 16384 (e.g. 1080x1920), got '" + text + "'"};
    // Written only after both numbers have passed, so a bad value leaves the caller's size
    // untouched.
    width = w;
    height = h;
}

std::optional<std::filesystem::path> PathOf(const std::string& flag, const std::string& text, bool given) {
    // Leaving the option out is fine and gives no path; giving it with empty text, as in --dump
    // "", is an error.
    if (!given) return std::nullopt;
    if (text.empty()) throw BadValue{flag + ": expected a path, got an empty one"};
    return std::filesystem::path(text);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    Raw raw;
    CLI::App cli{"Sprout, an educational 3D game collection.\n"
                 "Without options it opens the game in a window; --headless runs a scene without a display.",
                 "sprout"};
    cli.get_formatter()->column_width(24);
    cli.add_flag("--headless", raw.headless, "Run without a display");
    cli.add_flag("--check", raw.check, "Validate every scene of the build list and exit");
    auto* scene = cli.add_option("--scene", raw.scene, "Scene to start in (default: the build list's first)")->type_name("NAME");
    auto* frames = cli.add_option("--frames", raw.frames, "Frames to run (default: until the input script ends, then one more)")->type_name("N");
    auto* dt = cli.add_option("--dt", raw.dt, "Frame time in seconds (default: 1/60)")->type_name("S");
    auto* seed = cli.add_option("--seed", raw.seed, "Seed of the random generator (default: 0)")->type_name("N");
    auto* screen = cli.add_option("--screen", raw.screen,
                                  "Screen size in pixels (default: 1080x1920; in the window: the window's own size, "
                                  "which --screen sets, scaled down to fit the display)")
                       ->type_name("WxH");
    auto* settings = cli.add_option("--settings", raw.settings,
                                    "Settings file (default: kept in memory with --headless and --screenshot; "
                                    "in the window $XDG_CONFIG_HOME/sprout/settings.json, or "
                                    "~/.config/sprout/settings.json)")
                         ->type_name("FILE");
    auto* dataDir = cli.add_option("--data-dir", raw.dataDir,
                                   "Folder for analytics (default: nothing written with --headless and --screenshot; "
                                   "in the window $XDG_DATA_HOME/sprout, or ~/.local/share/sprout)")
                        ->type_name("DIR");
    auto* input = cli.add_option("--input", raw.input, "Input script to play")->type_name("FILE");
    auto* dump = cli.add_option("--dump", raw.dump, "Write scene state dumps to FILE, one JSON line each")->type_name("FILE");
    auto* content = cli.add_option("--content", raw.content, "Content folder (default: the shipped content/)")->type_name("DIR");
    cli.add_flag("--online", raw.online, "Allow web requests beyond loopback");
    cli.add_flag("--ar", raw.ar,
                 "Augmented-reality mode: scenes that support it place their model on a simulated floor");
    auto* analyticsUrl = cli.add_option("--analytics-url", raw.analyticsUrl,
                                        "Upload analytics events to this http(s) address (default: $SPROUT_ANALYTICS_URL)")
                             ->type_name("URL");
    auto* screenshot = cli.add_option("--screenshot", raw.screenshot,
                                      "In the window: run --frames frames of fixed time and write the last as a PNG")
                           ->type_name("FILE");
    cli.add_flag("--frame-stats", raw.frameStats, "In the window: print the median CPU time of a frame at exit");
    cli.add_flag("--no-draw", raw.noDraw, "In the window, with --frame-stats: run the frames without drawing");
    cli.add_flag("--verbose", raw.verbose, "In the window: print the log's info lines too (headless runs always do)");
    cli.add_flag("--no-shadows", raw.noShadows, "In the window: draw without the sun's shadows");
    cli.add_flag("--no-ui", raw.noUi, "In the window: leave the canvases out (a picture of the 3D view alone)");
    auto* multisample = cli.add_option("--multisample", raw.multisample,
                                       "In the window: samples a pixel, 0 or 4 (default: 4, or 0 on a software renderer)")
                            ->type_name("N");
    cli.add_flag("--version", raw.version, "Print the version and exit");
    cli.footer("Headless example:\n  sprout --headless --scene HomeScreen --input play.txt --dump state.jsonl");

    // The program name in argv[0] is left out. With argc 3 the loop adds argv[2] and then argv[1],
    // because this overload of parse takes its arguments from the back of the vector.
    std::vector<std::string> args;
    for (int i = argc - 1; i >= 1; --i) args.emplace_back(argv[i]);  // CLI11 takes them reversed
    // CLI11 reports --help by throwing. CallForHelp derives from ParseError, so it must be caught
    // first, or asking for help would end as a usage error with code 2.
    try {
        cli.parse(args);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.message = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.message = std::string("error: ") + e.what() + "\nRun 'sprout --help' for the options.";
        return result;
    }

    // Tested before the combinations, so --version prints the version even beside options that
    // could not be run together.
    if (raw.version) {
        result.exitCode = 0;
        result.message = std::string("sprout ") + SPROUT_VERSION;
        return result;
    }

    try {
        Options& o = result.options;
        if (raw.headless && raw.check) throw BadValue{"--headless and --check cannot be combined"};
        o.mode = raw.check ? Options::Mode::Check : raw.headless ? Options::Mode::Headless : Options::Mode::Desktop;

        if (o.mode == Options::Mode::Check) {
            // Options that would have no effect on a check are refused instead of ignored. The
            // window-only options are not listed here, because the else branch below refuses them
            // for both Headless and Check.
            for (CLI::Option* opt : {scene, frames, dt, seed, screen, settings, dataDir, input, dump, analyticsUrl})
                if (opt->count() > 0) throw BadValue{"--check takes only --content, not " + opt->get_name()};
            if (raw.online) throw BadValue{"--check takes only --content, not --online"};
            if (raw.ar) throw BadValue{"--check takes only --content, not --ar"};
            if (raw.verbose) throw BadValue{"--check takes only --content, not --verbose"};
        }
        if (o.mode == Options::Mode::Desktop) {
            // True for a windowed run that may take its frames, frame time and input from the
            // command line.
            const bool fixedRun = screenshot->count() > 0 || raw.frameStats;
            // In the window, --frames 10 alone is refused, while --frames 10 --frame-stats is
            // accepted. --dump is refused in either case, which is why its message names only
            // --headless.
            for (CLI::Option* opt : {frames, dt, input, dump})
                if (opt->count() > 0 && (opt == dump || !fixedRun))
                    throw BadValue{opt->get_name() + " works only with --headless" +
                                   (opt == dump ? "" : ", --screenshot or --frame-stats")};
            if (raw.noDraw && !raw.frameStats) throw BadValue{"--no-draw works only with --frame-stats"};
            if (raw.noDraw && screenshot->count() > 0) throw BadValue{"--no-draw and --screenshot cannot be combined"};
        } else {
            if (screenshot->count() > 0) throw BadValue{"--screenshot works only in the window, not with --headless or --check"};
            if (raw.frameStats) throw BadValue{"--frame-stats works only in the window, not with --headless or --check"};
            if (raw.noDraw) throw BadValue{"--no-draw works only in the window, not with --headless or --check"};
            if (raw.noShadows) throw BadValue{"--no-shadows works only in the window, not with --headless or --check"};
            if (raw.noUi) throw BadValue{"--no-ui works only in the window, not with --headless or --check"};
            if (multisample->count() > 0)
                throw BadValue{"--multisample works only in the window, not with --headless or --check"};
        }
        // Left unset when not given, because 0 is itself a valid choice and could not also mean
        // "use the default".
        if (multisample->count() > 0) {
            if (raw.multisample != 0 && raw.multisample != 4)
                throw BadValue{"--multisample: expected 0 or 4, got " + std::to_string(raw.multisample)};
            o.multisample = raw.multisample;
        }
        o.noShadows = raw.noShadows;
        o.noUi = raw.noUi;

        if (scene->count() > 0) {
            if (raw.scene.empty()) throw BadValue{"--scene: expected a scene name, got an empty one"};
            o.scene = raw.scene;
        }
        if (frames->count() > 0) o.frames = ParseFrames(raw.frames);
        if (dt->count() > 0) o.dt = ParseDt(raw.dt);
        if (seed->count() > 0) o.seed = ParseSeed(raw.seed);
        if (screen->count() > 0) ParseScreen(raw.screen, o.screenWidth, o.screenHeight);
        // Kept apart from the size, because --screen 1080x1920 gives the same numbers as the
        // default.
        o.screenGiven = screen->count() > 0;
        o.settings = PathOf("--settings", raw.settings, settings->count() > 0);
        o.dataDir = PathOf("--data-dir", raw.dataDir, dataDir->count() > 0);
        o.input = PathOf("--input", raw.input, input->count() > 0);
        o.dump = PathOf("--dump", raw.dump, dump->count() > 0);
        o.content = PathOf("--content", raw.content, content->count() > 0);
        o.online = raw.online;
        o.ar = raw.ar;
        // The option wins over the environment variable, and a variable set to empty text counts
        // as not set.
        if (analyticsUrl->count() > 0) {
            // With position 0, rfind can match only at the very start, so these are prefix tests.
            if (raw.analyticsUrl.rfind("http://", 0) != 0 && raw.analyticsUrl.rfind("https://", 0) != 0)
                throw BadValue{"--analytics-url: expected an http:// or https:// address, got '" + raw.analyticsUrl + "'"};
            o.analyticsUrl = raw.analyticsUrl;
        } else if (const char* env = std::getenv("SPROUT_ANALYTICS_URL"); env && *env) {
            o.analyticsUrl = env;
        }
        o.screenshot = PathOf("--screenshot", raw.screenshot, screenshot->count() > 0);
        // An unset frame count does not compare equal to 0, so --screenshot without --frames
        // passes; only an explicit --frames 0 is refused.
        if (o.screenshot && o.frames == 0) throw BadValue{"--screenshot needs at least one frame (--frames 1 or more)"};
        o.noDraw = raw.noDraw;
        o.frameStats = raw.frameStats;
        o.verbose = raw.verbose;
        o.dtGiven = dt->count() > 0;
    } catch (const BadValue& bad) {
        // Fields filled in before the throw stay in result.options, so a caller must look at
        // exitCode before using them.
        result.exitCode = 2;
        result.message = "error: " + bad.message + "\nRun 'sprout --help' for the options.";
    }
    return result;
}

}  // namespace app
