// The desktop window on a real (virtual) X display: the demo scene's screenshot, input
// injected as window events, files that cannot be used, and a context that cannot be had.
// CTest runs these under xvfb-run (tests/desktop/under_xvfb.sh).

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/all_types.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/desktop/desktop_input.hpp"
#include "platform/desktop/desktop_screenshot.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/input/input.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/render/image_data.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The folder with the real Demo scene. Tests that need special scenes or damaged files build a
// content folder of their own in a TempDir, so this one is just read.
const fs::path kContent = SPROUT_CONTENT_DIR;

// Wraps text as one shell word. Inside single quotes the shell takes everything literally except
// the quote itself, so each one closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A final newline adds no empty entry: "a\nb\n" gives two lines and empty text gives none. The
// tests that want exactly one line on stderr count on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A file that cannot be opened reads as an empty string, with no error raised, so a run that wrote
// nothing and a missing file look alike here.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder, removed afterwards; the program's settings and data go there too.
class TempDir {
public:
    // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer and not a literal. The
    // gtest function has to be written with its namespace because this class has the same name.
    TempDir() {
        std::string pattern = ::testing::TempDir() + "sprout-window-XXXXXX";
        path_ = mkdtemp(pattern.data());
    }
    // Everything a run left behind goes with the folder, so pictures must be loaded before the
    // TempDir leaves scope.
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// How a run ended, with its two output streams read back as text. The code stays -1 when the
// status from std::system is not a normal exit.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs sprout in the current display; `env` holds options and settings for env(1)
// ("-u DISPLAY", "A=1").
Outcome Sprout(const TempDir& dir, const std::vector<std::string>& args, const std::string& env = "") {
    // `env` goes in unquoted on purpose, so the shell splits it: "-u DISPLAY -u WAYLAND_DISPLAY"
    // reaches env(1) as four words. It stands first because env(1) takes its options before the
    // NAME=value settings. Paths are quoted, since a folder name may hold spaces.
    std::string cmd = "env " + env + " XDG_CONFIG_HOME=" + Quote((dir.path() / "config").string()) +
                      " XDG_DATA_HOME=" + Quote((dir.path() / "data").string()) + " " + Quote(SPROUT_BINARY);
    for (const std::string& a : args) cmd += " " + Quote(a);
    // A second run in the same TempDir overwrites both files. Earlier results survive because
    // their text is already copied into the Outcome.
    cmd += " >" + Quote((dir.path() / "out.txt").string()) + " 2>" + Quote((dir.path() / "err.txt").string());
    Outcome r;
    int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(dir.path() / "out.txt");
    r.err = ReadAll(dir.path() / "err.txt");
    return r;
}

struct Rgb {
    int r, g, b;
};

// The pixel at a screen point (origin bottom-left) of a picture stored top row first.
Rgb At(const engine::ImageData& image, engine::Vec2 screen) {
    // Flips y, as row 0 is the top of the picture: with a height of 1920, screen y 0 is row 1919.
    // A y of 1920 gives row -1, which the clamp turns into 0, so points on or past an edge read
    // the nearest pixel instead of memory outside the picture.
    int x = static_cast<int>(screen.x), y = image.height - 1 - static_cast<int>(screen.y);
    const std::uint8_t* p = image.pixel(std::clamp(x, 0, image.width - 1), std::clamp(y, 0, image.height - 1));
    return {p[0], p[1], p[2]};
}

std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A headless engine on the same content and screen size as a window run, for asking
// where things land on the screen.
class Layout {
public:
    // Has no window and no renderer: input, screen, content and UI are enough to place things. The
    // width and height must be those of the picture under test, or the points returned will not
    // match its pixels. The log is captured so that a failed load can be explained by printing its
    // lines.
    Layout(const fs::path& content, int width, int height) {
        RegisterAllTypes();
        engine.log().Capture();
        engine.AddModule(std::make_unique<engine::Input>());
        engine.AddModule(std::make_unique<engine::Screen>(width, height));
        engine.AddModule(std::make_unique<engine::ContentFolder>(content));
        engine.AddModule(std::make_unique<engine::UiSystem>(engine));
        engine.SetSceneSource(std::make_unique<engine::SceneFileSource>(content, engine.log()));
    }
    // Runs one frame after loading, so positions and rectangles are asked of a scene that has been
    // through an update. When loading fails it returns false without running the frame.
    bool Load(const std::string& scene) {
        if (!engine.LoadNow(scene)) return false;
        engine.Frame(1.0f / 60);
        return true;
    }
    // Throws instead of returning null. gtest reports the exception as a failure of the test, so
    // callers can chain on the result without a check.
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* o = engine.scene().FindByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Where the main camera puts the object's position, in pixels from the bottom-left corner,
    // which is the form At() takes. Needs a loaded scene with a main camera.
    engine::Vec2 WorldPoint(const std::string& path) {
        engine::Camera* camera = engine::Camera::main(engine);
        if (!camera) throw std::runtime_error("no main camera");
        return engine::Vec2(camera->WorldToScreenPoint(Object(path).transform().position()));
    }
    // The object's rectangle on the screen, in the same bottom-left pixel coordinates as
    // WorldPoint(). An object without a layout throws with its path in the message.
    engine::UiRect Rect(const std::string& path) {
        auto r = engine::UiScreenRect(engine, Object(path));
        if (!r) throw std::runtime_error(path + " is not laid out");
        return *r;
    }

    // Shares its name with the namespace. That works because a name before `::` is looked up among
    // namespaces and types only, so `engine::` still means the namespace inside this class. It is
    // public so that tests can print the captured log.
    engine::Engine engine;
};

// ---- The demo scene's screenshot -----------------------------------------------------

TEST(SmokeTest, DemoScreenshotShowsTheSceneAndTheCanvas) {
    TempDir dir;
    const fs::path shot = dir.path() / "demo.png";
    Outcome r = Sprout(
        dir, {"--screenshot", shot.string(), "--frames", "30", "--scene", "Demo", "--content", kContent.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // The exit code is not enough: a run that meets unusable files still ends with 0 and reports
    // them on stderr, as FilesThatCannotBeUsedAreNamedOnceAndTheRestIsDrawn expects.
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("error:"))) << r.err;
    std::string error;
    auto image = engine::LoadImageFile(shot, error);
    ASSERT_TRUE(image) << error;
    // Without --screen the window opens in portrait for this scene, so the short side is the
    // width.
    EXPECT_EQ(image->width, engine::DesktopWindow::kShortSide);
    EXPECT_EQ(image->height, engine::DesktopWindow::kLongSide);

    // Not blank: many colours, and not one of them covering nearly everything.
    std::map<std::uint32_t, int> counts;
    // Packs each pixel into one number as the map's key, leaving alpha out: (1, 2, 3) becomes 1 *
    // 65536 + 2 * 256 + 3 = 66051. A blank picture would leave one key holding every pixel and
    // fail both checks below.
    for (std::size_t i = 0; i < image->rgba.size(); i += 4)
        ++counts[image->rgba[i] << 16 | image->rgba[i + 1] << 8 | image->rgba[i + 2]];
    EXPECT_GT(counts.size(), 100u);
    int most = 0;
    for (auto& [colour, n] : counts) most = std::max(most, n);
    EXPECT_LT(most, image->width * image->height * 3 / 4);

    // Built from the picture's real size and not from the constants, so the points stay right for
    // the picture that was loaded.
    Layout layout(kContent, image->width, image->height);
    ASSERT_TRUE(layout.Load("Demo")) << ::testing::PrintToString(layout.engine.log().Lines());

    // The red cube where the main camera puts its centre: lit red, little green or blue.
    Rgb cube = At(*image, layout.WorldPoint("Cube"));
    // Ratios are used because lighting changes the brightness but should keep the cube red. At a
    // red of 121, green and blue may each reach 40, since 40 * 3 = 120.
    EXPECT_GT(cube.r, 120) << Show(cube);
    EXPECT_LT(cube.g * 3, cube.r) << Show(cube);
    EXPECT_LT(cube.b * 3, cube.r) << Show(cube);

    // The button's own colour (0.95, 0.55, 0.15) beside its centred label.
    engine::UiRect button = layout.Rect("Canvas/Button");
    // Samples 8% in from the left edge at mid-height, which misses the centred label: on a button
    // 300 pixels wide that is 24 pixels in.
    Rgb face = At(*image, engine::Vec2(button.min.x + button.width() * 0.08f, button.centre().y));
    // The colour times 255 gives 242.25, 140.25 and 38.25. The margin of 4 allows for rounding on
    // the way to the screen.
    EXPECT_NEAR(face.r, 242, 4) << Show(face);
    EXPECT_NEAR(face.g, 140, 4) << Show(face);
    EXPECT_NEAR(face.b, 38, 4) << Show(face);

    // The sky from the camera's background (41, 56, 82): deeper overhead, paler towards
    // the horizon, blue throughout.
    Rgb high = At(*image, engine::Vec2(6, image->height * 0.98f));
    // y counts up from the bottom, so 0.98 lies near the top edge and 0.62 nearer the horizon. An
    // x of 6 keeps both samples close to the left edge.
    Rgb low = At(*image, engine::Vec2(6, image->height * 0.62f));
    EXPECT_LT(high.r + high.g + high.b, low.r + low.g + low.b) << Show(high) << " over " << Show(low);
    for (Rgb sky : {high, low}) {
        EXPECT_GT(sky.b, sky.r) << Show(sky);
        EXPECT_GT(sky.b, sky.g) << Show(sky);
    }
    // 82 is the blue of the camera's background colour, so this shows that the sky near the
    // horizon is paler than the plain background.
    EXPECT_GT(low.b, 82) << Show(low);

    // The label's dark text lies over the button's centre row.
    engine::UiRect label = layout.Rect("Canvas/Button/Label");
    // Walks one row of pixels across the label. The button's face, at about (242, 140, 38), fails
    // both limits, so plain background is not counted and more than ten hits mean that text was
    // drawn.
    int dark = 0;
    for (float x = label.min.x; x < label.max.x; x += 1) {
        Rgb c = At(*image, engine::Vec2(x, label.centre().y));
        if (c.r < 120 && c.g < 90) ++dark;
    }
    EXPECT_GT(dark, 10);
}

TEST(SmokeTest, ScriptedClickChangesTheStatusText) {
    TempDir dir;
    std::ofstream(dir.path() / "click.txt") << "wait 2\nclick Canvas/Button\nwait 3\n";
    const fs::path before = dir.path() / "before.png", after = dir.path() / "after.png";
    // The reference picture, taken without the click. Both runs use the same scene and number of
    // frames, so the script is the one difference between them.
    ASSERT_EQ(Sprout(dir, {"--screenshot", before.string(), "--frames", "8", "--scene", "Demo", "--content",
                           kContent.string()})
                  .code,
              0);
    Outcome r = Sprout(dir, {"--screenshot", after.string(), "--frames", "8", "--input",
                             (dir.path() / "click.txt").string(), "--scene", "Demo", "--content", kContent.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string error;
    auto a = engine::LoadImageFile(before, error), b = engine::LoadImageFile(after, error);
    ASSERT_TRUE(a && b) << error;
    Layout layout(kContent, a->width, a->height);
    ASSERT_TRUE(layout.Load("Demo"));
    // The rectangle comes from a scene in which nothing was pressed. Comparing inside it keeps
    // changes elsewhere in the picture from counting as a new status text.
    engine::UiRect status = layout.Rect("Canvas/Status");
    int changed = 0;
    for (float y = status.min.y; y < status.max.y; y += 1)
        for (float x = status.min.x; x < status.max.x; x += 1) {
            Rgb p = At(*a, {x, y}), q = At(*b, {x, y});
            // The comparison adds 1 for a pixel that differs in at least one channel and 0
            // otherwise. Asking for more than 50 keeps a few stray pixels from passing as changed
            // text.
            changed += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    EXPECT_GT(changed, 50);
}

// ---- Input injected into a live window ---------------------------------------------------

class InputTest : public ::testing::Test {
protected:
    // Opens a real window and builds an engine around it, ending with the Demo scene loaded and
    // one frame run. If an ASSERT here fails, gtest skips the test body but still calls TearDown,
    // which therefore has to cope with pointers that were not set.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        window_ = engine::DesktopWindow::Open("input test", true, false, error);
        ASSERT_TRUE(window_) << error;
        window_->Show();
        RegisterAllTypes();
        engine_ = std::make_unique<engine::Engine>();
        engine_->log().Capture();
        // The engine takes ownership of the module and hands back a reference. The raw pointers
        // kept here are borrowed and last as long as engine_.
        input_ = &engine_->AddModule(std::make_unique<engine::Input>());
        screen_ = &engine_->AddModule(std::make_unique<engine::Screen>());
        engine_->AddModule(std::make_unique<engine::ContentFolder>(kContent));
        engine_->AddModule(std::make_unique<engine::UiSystem>(*engine_));
        renderer_ = &engine_->AddModule(std::make_unique<engine::Renderer>());
        ASSERT_TRUE(renderer_->Init(error)) << error;
        int w = 0, h = 0;
        // Screen and renderer must get the same size in drawable pixels, which can differ from
        // window units. It is set before the scene loads, so the first layout already uses the
        // real size.
        window_->DrawableSize(w, h);
        screen_->SetSize(w, h);
        renderer_->SetFramebufferSize(w, h);
        engine_->SetSceneSource(std::make_unique<engine::SceneFileSource>(kContent, engine_->log()));
        ASSERT_TRUE(engine_->LoadNow("Demo"));
        desktop_ = std::make_unique<engine::DesktopInput>(*window_);
        // Input is given a plain pointer, so desktop_ has to outlive its use by the engine.
        // TearDown keeps to that order.
        input_->SetSource(desktop_.get());
        // Takes the events that opening the window put in the queue and runs a first frame, so
        // tests start from a settled scene.
        Step();
    }
    // The order matters: the engine's Input holds a pointer to desktop_, desktop_ was built on the
    // window, and the window needs SDL. The resets are explicit because the members' own
    // destructors run after TearDown, which would be after SDL_Quit.
    void TearDown() override {
        engine_.reset();
        desktop_.reset();
        window_.reset();
        SDL_Quit();
    }

    // One frame: the window's events, then the engine, then the picture shown.
    void Step() {
        // The queue is emptied before the engine's frame, so everything pushed since the last
        // Step() is seen in this one. To have a press and a release in separate frames, call
        // Step() between them.
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) desktop_->Handle(ev);
        engine_->Frame(1.0f / 60);
        window_->Swap();
    }

    // Window units for a drawable pixel (origin bottom-left).
    void ToWindow(engine::Vec2 p, int& x, int& y) const {
        // Scales and flips y, as SDL counts window units from the top left. With a 540 × 960
        // window and a 1080 × 1920 drawable, (100, 1820) becomes x = 100 * 540 / 1080 = 50 and y =
        // (1920 - 1820) * 960 / 1920 = 50. The cut to whole units is one reason why tests compare
        // positions with a margin of 1.5.
        int ww, wh, dw, dh;
        window_->WindowSize(ww, wh);
        window_->DrawableSize(dw, dh);
        x = static_cast<int>(p.x * ww / dw);
        y = static_cast<int>((dh - p.y) * wh / dh);
    }

    // Queues a press or release for the next Step(). `state` is derived from `type` so that the
    // two fields agree, as they do in events from SDL itself.
    void PushButton(Uint32 type, Uint8 button, engine::Vec2 at) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = window_->id();
        ev.button.button = button;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ToWindow(at, ev.button.x, ev.button.y);
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on failure, so 1 is the one good result. The ASSERT leaves just this
        // helper; the calling test runs on.
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }

    // Moves the pointer without a button. The relative movement stays zero, so the position is all
    // that this event reports.
    void PushMotion(engine::Vec2 at) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = window_->id();
        ToWindow(at, ev.motion.x, ev.motion.y);
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }

    // Fills in the physical key and the symbol that the current keyboard layout gives it, as a
    // real event has both. `repeat` stays 0, which marks a fresh press.
    void PushKey(Uint32 type, SDL_Scancode code) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.windowID = window_->id();
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = window_->id();
        ev.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }

    // Finger positions in SDL are fractions of the window from its top left, not pixels, so
    // ToWindow() does not fit here. On a 1000 × 2000 drawable, (250, 1500) becomes x = 0.25 and y
    // = 1 - 0.75 = 0.25.
    void PushFinger(Uint32 type, SDL_FingerID finger, engine::Vec2 at) {
        int dw, dh;
        window_->DrawableSize(dw, dh);
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = finger;
        ev.tfinger.x = at.x / static_cast<float>(dw);
        ev.tfinger.y = 1 - at.y / static_cast<float>(dh);
        ev.tfinger.windowID = window_->id();
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }

    // Gives drawable pixels with the origin at the bottom left, ready for the Push helpers. It
    // throws if the object is absent or has no layout, which gtest reports as a failure.
    engine::Vec2 Centre(const std::string& path) {
        engine::GameObject* o = engine_->scene().FindByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        auto c = engine::UiScreenCentre(*engine_, *o);
        if (!c) throw std::runtime_error(path + " is not laid out");
        return *c;
    }
    // Needs the Demo scene, whose Canvas/Status object carries a Text component.
    std::string StatusText() {
        return engine_->scene().FindByPath("Canvas/Status")->GetComponent<engine::Text>()->text;
    }

    std::unique_ptr<engine::DesktopWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::DesktopInput> desktop_;
    // These three point into modules that engine_ owns, so they must not be used once TearDown has
    // reset it.
    engine::Input* input_ = nullptr;
    engine::Screen* screen_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
};

TEST_F(InputTest, ClickOnTheDemoButtonRunsItsOnClick) {
    ASSERT_EQ(StatusText(), "Press the button");
    engine::Vec2 button = Centre("Canvas/Button");
    PushMotion(button);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, button);
    Step();
    EXPECT_TRUE(input_->GetMouseButtonDown(0));
    // The position went from pixels to whole window units and back, which can lose a fraction on
    // the way.
    EXPECT_NEAR(input_->mousePosition().x, button.x, 1.5f);
    EXPECT_NEAR(input_->mousePosition().y, button.y, 1.5f);
    EXPECT_EQ(StatusText(), "Press the button");  // a click is a down and an up
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, button);
    Step();
    EXPECT_TRUE(input_->GetMouseButtonUp(0));
    EXPECT_EQ(StatusText(), "Button pressed");
}

TEST_F(InputTest, PressOffTheButtonDoesNothing) {
    // y grows upwards, so this point is 200 pixels above the button's centre. No motion is pushed
    // first: the button events carry the position themselves.
    engine::Vec2 beside = Centre("Canvas/Button") + engine::Vec2(0, 200);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, beside);
    Step();
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, beside);
    Step();
    EXPECT_EQ(StatusText(), "Press the button");
}

TEST_F(InputTest, LosingFocusLetsGoOfHeldButtons) {
    engine::Vec2 sky(20, 700);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, sky);
    // SDL numbers the right button 3, while Input knows it as 1 and the left one as 0.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, sky);
    Step();
    ASSERT_TRUE(input_->GetMouseButton(0));
    ASSERT_TRUE(input_->GetMouseButton(1));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    // No SDL release was pushed, so these ups come from the focus loss alone. Without them a
    // button let go while another window has the focus would seem held for good.
    EXPECT_TRUE(input_->GetMouseButtonUp(0));
    EXPECT_TRUE(input_->GetMouseButtonUp(1));
    EXPECT_FALSE(input_->GetMouseButton(0));
    EXPECT_FALSE(input_->GetMouseButton(1));
}

TEST_F(InputTest, EscapeIsCancelFIsFireAndArrowsTilt) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Step();
    EXPECT_TRUE(input_->GetButtonDown("Cancel"));
    // Escape has not been released, so this frame shows that GetButtonDown reports the moment of
    // the press and not the key being held.
    Step();
    EXPECT_FALSE(input_->GetButtonDown("Cancel"));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F);
    Step();
    EXPECT_TRUE(input_->GetButtonDown("Fire")) << "F fires";
    EXPECT_FALSE(input_->GetButtonDown("Cancel"));
    Step();
    EXPECT_FALSE(input_->GetButtonDown("Fire")) << "once for a press, however long it is held";
    PushKey(SDL_KEYUP, SDL_SCANCODE_F);
    Step();

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    Step();
    engine::Vec3 tilt = input_->acceleration();
    EXPECT_FLOAT_EQ(tilt.x, -0.5f);
    EXPECT_FLOAT_EQ(tilt.y, 0);
    // A gravity vector of length 1 with 0.5 to the side has a z of -sqrt(1 - 0.25), about -0.866,
    // which is under this limit.
    EXPECT_LT(tilt.z, -0.8f);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP);
    Step();
    EXPECT_FLOAT_EQ(input_->acceleration().y, 0.5f);
    PushKey(SDL_KEYUP, SDL_SCANCODE_LEFT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_UP);
    Step();
    // With both arrows up again the tilt returns to exactly flat, so the vectors can be compared
    // without a margin.
    EXPECT_EQ(input_->acceleration(), engine::Vec3(0, 0, -1));

    // Focus loss also brings a held tilt back to rest.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    Step();
    ASSERT_FLOAT_EQ(input_->acceleration().x, 0.5f);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_EQ(input_->acceleration(), engine::Vec3(0, 0, -1));
}

// A static function is tested, so neither a window nor SDL_Init is needed. In each case the
// expected tilt is the reading divided by standard gravity with its sign reversed: SDL reports the
// push that holds the device up, and the engine wants the pull. At 30 degrees the parts are sin =
// 0.5 and cos = 0.866.
TEST(AccelerometerTilt, ReadingsBecomeTheDevicesTiltInG) {
    const float g = SDL_STANDARD_GRAVITY;
    struct Case {
        engine::Vec3 reading, tilt;
    } cases[] = {
        {{0, 0, g}, {0, 0, -1}},                        // flat, face up: at rest
        {{-g * 0.5f, 0, g * 0.8660254f}, {0.5f, 0, -0.8660254f}},  // leaning right by 30 degrees
        {{0, -g * 0.5f, g * 0.8660254f}, {0, 0.5f, -0.8660254f}},  // top edge lowered
        {{0, g, 0}, {0, -1, 0}},                        // standing upright
    };
    for (const Case& c : cases) {
        const engine::Vec3 t = engine::DesktopInput::TiltFromAccelerometer(c.reading.x, c.reading.y, c.reading.z);
        EXPECT_NEAR(t.x, c.tilt.x, 1e-5f);
        EXPECT_NEAR(t.y, c.tilt.y, 1e-5f);
        EXPECT_NEAR(t.z, c.tilt.z, 1e-5f);
    }
}

TEST_F(InputTest, WheelMovesTheScroll) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.windowID = window_->id();
    // SDL carries the wheel both as whole steps and as a float, and a real event fills in both, so
    // the two are set alike.
    ev.wheel.y = 2;
    ev.wheel.preciseY = 2;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&ev), 1);
    Step();
    EXPECT_FLOAT_EQ(input_->mouseScrollDelta(), 2);
    // The delta belongs to one frame: with no new wheel event it falls back to 0.
    Step();
    EXPECT_FLOAT_EQ(input_->mouseScrollDelta(), 0);
}

TEST_F(InputTest, FingersAreTouchesAndTheFirstOneClicks) {
    engine::Vec2 button = Centre("Canvas/Button");
    // SDL's finger ids can be large and arbitrary, so 77 and 78 check that the engine gives out
    // its own small ids, 0 and 1, in the order the fingers landed.
    PushFinger(SDL_FINGERDOWN, 77, button);
    PushFinger(SDL_FINGERDOWN, 78, engine::Vec2(50, 700));
    Step();
    // Fatal on purpose, since the lines below ask for touches 0 and 1.
    ASSERT_EQ(input_->touchCount(), 2);
    EXPECT_EQ(input_->GetTouch(0).fingerId, 0);
    EXPECT_EQ(input_->GetTouch(1).fingerId, 1);
    EXPECT_NEAR(input_->GetTouch(0).position.x, button.x, 1.5f);
    EXPECT_NEAR(input_->GetTouch(0).position.y, button.y, 1.5f);
    EXPECT_EQ(input_->GetTouch(0).phase, engine::TouchPhase::Began);
    PushFinger(SDL_FINGERMOTION, 78, engine::Vec2(60, 690));
    Step();
    EXPECT_EQ(input_->GetTouch(1).phase, engine::TouchPhase::Moved);
    // The second finger went from x = 50 to x = 60. The margin covers the trip through fractions
    // of the window.
    EXPECT_NEAR(input_->GetTouch(1).deltaPosition.x, 10, 1.5f);
    PushFinger(SDL_FINGERUP, 77, button);
    PushFinger(SDL_FINGERUP, 78, engine::Vec2(60, 690));
    Step();
    // Finger 77 went down and up on the button, and that counted as a click although a second
    // finger was on the screen.
    EXPECT_EQ(StatusText(), "Button pressed");
    Step();
    EXPECT_EQ(input_->touchCount(), 0);
}

// ---- The window itself --------------------------------------------------------------------

class WindowShapeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    // The tests keep their window in a local pointer, so it is destroyed when the test body ends
    // and before this call shuts SDL down.
    void TearDown() override { SDL_Quit(); }
    // Waits for the X server to carry out a resize.
    static void Settle(const engine::DesktopWindow& w, int wantWidth, int wantHeight) {
        // Tries up to 100 times with 10 ms between, so about a second in all. It returns quietly
        // when the time is up, so callers must read the size again and check it themselves.
        for (int i = 0; i < 100; ++i) {
            SDL_PumpEvents();
            int dw = 0, dh = 0;
            w.DrawableSize(dw, dh);
            if (dw == wantWidth && dh == wantHeight) return;
            SDL_Delay(10);
        }
    }
};

TEST_F(WindowShapeTest, OrientationTurnsTheWindow) {
    std::string error;
    auto w = engine::DesktopWindow::Open("shape", false, false, error);
    ASSERT_TRUE(w) << error;
    w->Show();
    int dw = 0, dh = 0;
    w->DrawableSize(dw, dh);
    EXPECT_EQ(dw, engine::DesktopWindow::kLongSide);
    EXPECT_EQ(dh, engine::DesktopWindow::kShortSide);
    w->SetPortrait(true);
    // A resize is a request that the X server carries out later, so reading the size straight away
    // could still give the old one.
    Settle(*w, engine::DesktopWindow::kShortSide, engine::DesktopWindow::kLongSide);
    w->DrawableSize(dw, dh);
    EXPECT_EQ(dw, engine::DesktopWindow::kShortSide);
    EXPECT_EQ(dh, engine::DesktopWindow::kLongSide);
}

TEST_F(WindowShapeTest, F11FullscreenFillsTheDisplayAndComesBack) {
    std::string error;
    auto w = engine::DesktopWindow::Open("fullscreen", true, false, error);
    ASSERT_TRUE(w) << error;
    w->Show();
    SDL_Rect display{};
    // The expected size is asked of SDL instead of being written down, so the test does not depend
    // on the resolution of the virtual display.
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    w->ToggleFullscreen();
    EXPECT_TRUE(w->fullscreen());
    Settle(*w, display.w, display.h);
    int dw = 0, dh = 0;
    w->DrawableSize(dw, dh);
    EXPECT_EQ(dw, display.w);
    EXPECT_EQ(dh, display.h);
    w->ToggleFullscreen();
    Settle(*w, engine::DesktopWindow::kShortSide, engine::DesktopWindow::kLongSide);
    w->DrawableSize(dw, dh);
    EXPECT_EQ(dw, engine::DesktopWindow::kShortSide);
    EXPECT_EQ(dh, engine::DesktopWindow::kLongSide);
}

// A glTF square of side 2 in glTF's x-y plane, facing glTF's +z.
std::string SquareGltf() {
    // Four corners of three floats make 48 bytes and six 16-bit indices make 12. The 60 bytes in
    // this order must match byteLength and the two bufferViews in square.gltf, so change them
    // together.
    std::vector<float> floats{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    // Two triangles that share the diagonal from corner 0 to corner 2. Both run counterclockwise
    // seen from +z, which is what makes that side the front in glTF.
    std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
    std::string bytes(reinterpret_cast<const char*>(floats.data()), floats.size() * 4);
    bytes.append(reinterpret_cast<const char*>(indices.data()), indices.size() * 2);
    return bytes;
}

TEST(WindowProgramTest, PicturesAndGltfMeshesAreDrawn) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "images");
    fs::create_directories(content / "meshes");
    // Makes an opaque 4 × 4 picture of a single colour, 16 pixels of four bytes, so the sample
    // point within it does not matter.
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        engine::ImageData image;
        image.width = image.height = 4;
        for (int i = 0; i < 16; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
        return image;
    };
    std::string error;
    ASSERT_TRUE(engine::WritePng(content / "images" / "magenta.png", solid(255, 0, 255), error)) << error;
    ASSERT_TRUE(engine::WritePng(content / "images" / "cyan.png", solid(0, 255, 255), error)) << error;
    std::ofstream(content / "meshes" / "square.bin", std::ios::binary) << SquareGltf();
    // Component type 5126 is a 32-bit float and 5123 an unsigned 16-bit integer. The first
    // accessor therefore covers 4 * 3 * 4 = 48 bytes and the second 6 * 2 = 12, starting at byte
    // 48.
    std::ofstream(content / "meshes" / "square.gltf") << R"({
  "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "buffers": [{"byteLength": 60, "uri": "square.bin"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}
  ]
})";
    std::ofstream(content / "scenes" / "build.json") << R"({"first": "Pictures", "scenes": ["Pictures"]})";
    // The camera looks along -z at a glTF square (whose front, glTF's +z, faces it) and a
    // quad turned to face it with a picture on it; an image with a picture sits at the
    // bottom of a canvas. With no light in the scene, faces show the ambient share of
    // their colour.
    std::ofstream(content / "scenes" / "Pictures.scene.json") << R"({
  "name": "Pictures",
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 6], "rotation": [0, 180, 0],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Square", "position": [1, 0, 0], "scale": [0.8, 0.8, 0.8],
     "components": [{"type": "MeshRenderer", "mesh": "meshes/square.gltf", "color": [1, 1, 0, 1]}]},
    {"name": "Quad", "position": [-1, 0, 0], "rotation": [0, 180, 0], "scale": [1.5, 1.5, 1.5],
     "components": [{"type": "MeshRenderer", "mesh": "quad", "texture": "images/cyan.png"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}],
     "children": [
       {"name": "Picture", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 200],
                                    "sizeDelta": [400, 200]},
        "components": [{"type": "Image", "sprite": "images/magenta.png"}]}
     ]}
  ]
})";
    const fs::path shot = dir.path() / "pictures.png";
    // No --scene is given, so the run has to find its scene through "first" in build.json.
    Outcome r = Sprout(dir, {"--screenshot", shot.string(), "--frames", "2", "--content", content.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("error:"), std::string::npos) << r.err;
    auto image = engine::LoadImageFile(shot, error);
    ASSERT_TRUE(image) << error;
    Layout layout(content, image->width, image->height);
    ASSERT_TRUE(layout.Load("Pictures"));

    Rgb square = At(*image, layout.WorldPoint("Square"));
    // The limit is low because just the ambient share of the yellow is shown. Equal red and green
    // with almost no blue is what identifies the square.
    EXPECT_GT(square.r, 40) << Show(square);
    EXPECT_NEAR(square.r, square.g, 3) << Show(square);
    EXPECT_LT(square.b, 5) << Show(square);
    Rgb quad = At(*image, layout.WorldPoint("Quad"));
    // The quad has no colour of its own in the scene, so the cyan has to come from its texture.
    EXPECT_GT(quad.g, 40) << Show(quad);
    EXPECT_GT(quad.b, 40) << Show(quad);
    EXPECT_LT(quad.r, 5) << Show(quad);
    Rgb picture = At(*image, layout.Rect("Canvas/Picture").centre());
    // Exact values are expected here, unlike for the meshes, because the canvas picture should
    // show its file's colour without shading.
    EXPECT_EQ(picture.r, 255) << Show(picture);
    EXPECT_EQ(picture.g, 0) << Show(picture);
    EXPECT_EQ(picture.b, 255) << Show(picture);
}

TEST(WindowProgramTest, FilesThatCannotBeUsedAreNamedOnceAndTheRestIsDrawn) {
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "meshes");
    fs::create_directories(content / "images");
    fs::create_directories(content / "sounds");
    // JSON that breaks off in the middle, so the file exists but cannot be parsed. missing.gltf,
    // by contrast, is not written at all, which covers the other way to fail.
    std::ofstream(content / "meshes" / "corrupt.gltf") << "{\"asset\": 12";
    // Begins with the PNG signature and goes wrong after it, so a check of the first bytes alone
    // would not find the damage.
    std::ofstream(content / "images" / "corrupt.png") << "\x89PNG\r\n\x1a\n broken";
    std::ofstream(content / "sounds" / "corrupt.wav") << "RIFF\x04\0\0\0WAVE";
    std::ofstream(content / "scenes" / "build.json") << R"({"first": "Broken", "scenes": ["Broken"]})";
    std::ofstream(content / "scenes" / "Broken.scene.json") << R"({
  "name": "Broken",
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Sun", "rotation": [0, 0, 0], "components": [{"type": "Light"}]},
    {"name": "Missing", "position": [-1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "meshes/missing.gltf"}]},
    {"name": "Corrupt", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "meshes/corrupt.gltf"}]},
    {"name": "Textured", "position": [0, 0, 0], "scale": [1.2, 1.2, 1.2],
     "components": [{"type": "MeshRenderer", "mesh": "quad", "color": [0, 0, 1, 1], "texture": "images/corrupt.png"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sounds/corrupt.wav"}]}
  ]
})";
    const fs::path shot = dir.path() / "broken.png";
    Outcome r = Sprout(dir, {"--screenshot", shot.string(), "--frames", "5", "--content", content.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* file : {"missing.gltf", "corrupt.gltf", "corrupt.png", "corrupt.wav"}) {
        // The run lasts five frames, so exactly one line per file shows that a failed load is not
        // reported again in each frame.
        int naming = 0;
        for (const std::string& line : Lines(r.err))
            if (line.find(file) != std::string::npos) {
                ++naming;
                EXPECT_THAT(line, ::testing::StartsWith("error: ")) << line;
            }
        EXPECT_EQ(naming, 1) << file << " in:\n" << r.err;
    }
    // The quad whose picture is broken is drawn in its colour.
    std::string error;
    auto image = engine::LoadImageFile(shot, error);
    ASSERT_TRUE(image) << error;
    // The quad sits at the origin and the camera looks at it from x = y = 0, so it covers the
    // middle of the picture and no Layout is needed to find it.
    Rgb centre = At(*image, engine::Vec2(image->width / 2.0f, image->height / 2.0f));
    EXPECT_GT(centre.b, 150) << Show(centre);
    EXPECT_LT(centre.r, 30) << Show(centre);
}

TEST(WindowProgramTest, AFailedContextSaysWhatWasTried) {
    TempDir dir;
    // Mesa then offers at most OpenGL 3.0, below what the window needs.
    Outcome r = Sprout(
        dir, {"--screenshot", (dir.path() / "x.png").string(), "--scene", "Demo", "--content", kContent.string()},
        "MESA_GL_VERSION_OVERRIDE=3.0");
    EXPECT_NE(r.code, 0);
    // The whole message, including the list of attempts, has to fit on one line.
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_THAT(r.err, HasSubstr("error: could not create an OpenGL context"));
    EXPECT_THAT(r.err, HasSubstr("tried: OpenGL 3.3 core profile, 24-bit depth, 4x multisampling"));
    EXPECT_THAT(r.err, HasSubstr("OpenGL 3.3 core profile, 16-bit depth"));
    EXPECT_THAT(r.err, HasSubstr("sprout --headless"));
    // A failed start must not leave a picture behind that could be taken for a result.
    EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
}

TEST(WindowProgramTest, WithoutADisplayItSaysSoAndShowsTheHeadlessRun) {
    TempDir dir;
    // Both variables are removed because SDL could otherwise reach a display through either X11 or
    // Wayland.
    Outcome r = Sprout(dir, {"--scene", "Demo", "--content", kContent.string()}, "-u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.code, 2);
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_THAT(r.err, HasSubstr("no display"));
    EXPECT_THAT(r.err, HasSubstr("sprout --headless"));
}

TEST(WindowProgramTest, FrameStatsWithAndWithoutDrawing) {
    TempDir dir;
    Outcome drawn = Sprout(dir, {"--frame-stats", "--frames", "5", "--scene", "Demo", "--content", kContent.string()});
    ASSERT_EQ(drawn.code, 0) << drawn.err;
    // The check stops before the time itself, which differs between machines and runs.
    EXPECT_THAT(drawn.out, HasSubstr("frames: 5, drawn; median per frame: CPU "));
    // The same run with --no-draw must still count its five frames, so the report tells the two
    // kinds of run apart by its wording.
    Outcome bare =
        Sprout(dir, {"--frame-stats", "--no-draw", "--frames", "5", "--scene", "Demo", "--content", kContent.string()});
    ASSERT_EQ(bare.code, 0) << bare.err;
    EXPECT_THAT(bare.out, HasSubstr("frames: 5, not drawn;"));
}

}  // namespace
}  // namespace app
