// The settings store in the frame: written at frame end when changed, and at exit.

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/engine.hpp"
#include "platform/settings/settings_module.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs a real engine with a SettingsModule on a temporary folder and checks when changed settings
// reach the file. Small components change settings from inside frames, and the tests then compare
// the file's text, the dirty flag and the count of writes. Changes wait for the end of a frame,
// and for an interval if the last write was recent, while a scene change or Shutdown writes at
// once.
class TempDir {
public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "sprout-app-XXXXXX";
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        // With an error code remove_all does not throw, which in a destructor would end the
        // program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A file that cannot be opened reads as empty text.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets "frames" to the frame count in frame 2, and "bye" when removed.
class Writer : public Component {
public:
    void OnFrame() override {
        if (engine().time().frameCount() == 2) Settings::Of(engine())->SetInt("frames", 2);
    }
    // Runs while the scene is taken down, so the store must still be reachable then.
    void OnRemove() override { Settings::Of(engine())->SetString("bye", "now"); }
};

TEST(SettingsModuleTest, WritesAtTheEndOfTheFrameThatChangedIt) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    {
        Engine engine;
        engine.log().Capture();
        engine.AddModule(std::make_unique<SettingsModule>(SettingsStore::Open(file, engine.log())));
        ASSERT_NE(Settings::Of(engine), nullptr);
        auto scene = std::make_unique<Scene>(engine, "S");
        scene->CreateObject("W").AddComponent<Writer>();
        engine.ReplaceScene(std::move(scene));
        engine.Frame(0.02f);
        // Frame 1 changes no setting, so not even an empty file may appear.
        EXPECT_FALSE(fs::exists(file));
        engine.Frame(0.02f);
        EXPECT_THAT(Read(file), ::testing::HasSubstr("\"frames\": 2"));
        EXPECT_FALSE(Settings::Of(engine)->dirty());
        engine.Shutdown();
        EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
    }
    // What the scene's removal wrote during shutdown reached the file too.
    std::string text = Read(file);
    EXPECT_THAT(text, ::testing::HasSubstr("\"frames\": 2"));
    EXPECT_THAT(text, ::testing::HasSubstr("\"bye\": \"now\""));
}

// Sets "drag" to a new value every frame, as a dragged slider does.
class Dragger : public Component {
public:
    void OnFrame() override {
        Settings::Of(engine())->SetFloat("drag", static_cast<float>(engine().time().frameCount()));
    }
};

TEST(SettingsModuleTest, AValueThatChangesEveryFrameIsWrittenAFewTimesASecond) {
    TempDir dir;
    fs::path file = dir.path / "settings.json";
    // Declared after the folder and so destroyed before it: the engine is gone when the folder is
    // deleted.
    Engine engine;
    engine.log().Capture();
    engine.AddModule(std::make_unique<SettingsModule>(SettingsStore::Open(file, engine.log())));
    SettingsStore& store = *Settings::Of(engine);
    auto scene = std::make_unique<Scene>(engine, "S");
    scene->CreateObject("D").AddComponent<Dragger>();
    engine.ReplaceScene(std::move(scene));
    for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60);  // ten seconds
    // Two writes a second for ten seconds make 20, and the very first comes without waiting, hence
    // at most 21. The lower bound leaves room for rounding in the summed frame times.
    EXPECT_GE(store.writes(), 10);
    EXPECT_LE(store.writes(), 21) << "twice a second, not every frame";

    // A scene change writes at once, however recent the last write.
    store.SetInt("scene", 2);
    const int before = store.writes();
    // The new scene has no Dragger, so from here only the test itself changes settings.
    engine.ReplaceScene(std::make_unique<Scene>(engine, "Next"));
    EXPECT_EQ(store.writes(), before + 1);
    EXPECT_FALSE(store.dirty());
    EXPECT_THAT(Read(file), ::testing::HasSubstr("\"scene\": 2"));

    store.SetInt("last", 1);
    // One sixtieth of a second after the last write is well within the half-second interval.
    engine.Frame(1.0f / 60);
    EXPECT_TRUE(store.dirty()) << "within the interval it waits";
    engine.Shutdown();
    EXPECT_FALSE(store.dirty());
    EXPECT_THAT(Read(file), ::testing::HasSubstr("\"last\": 1"));
}

TEST(SettingsModuleTest, NoModuleNoStore) {
    Engine engine;
    EXPECT_EQ(Settings::Of(engine), nullptr);
}

}  // namespace
}  // namespace engine
