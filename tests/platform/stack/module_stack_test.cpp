// The standard module stack: the services a game runs with, in frame order, set from its
// options.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/analytics/analytics.hpp"
#include "platform/ar/ar_mode.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/application.hpp"
#include "platform/device/reachability.hpp"
#include "platform/device/screen_orientation.hpp"
#include "platform/input/input.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {
namespace {

// Where a service of type T stands in the engine's frame order; -1 when missing.
template <class T>
int Position(const Engine& engine) {
    // The dynamic_cast also matches classes derived from T, and the first match in the list wins.
    const auto& modules = engine.modules();
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (dynamic_cast<const T*>(modules[i].get())) return static_cast<int>(i);
    return -1;
}

TEST(ModuleStack, OrdersTheServicesByFrameOrder) {
    Engine engine;
    AddStandardModules(engine);
    // Input first: every later service sees the frame's input.
    EXPECT_EQ(Position<Input>(engine), 0);
    // Only the relative order is fixed here, so further modules may stand between these without
    // breaking the test. A new service that depends on its place belongs in this list.
    const std::vector<int> order = {Position<Input>(engine),       Position<Screen>(engine),
                                    Position<Reachability>(engine), Position<SettingsModule>(engine),
                                    Position<WebRequests>(engine),  Position<Analytics>(engine),
                                    Position<PhysicsWorld>(engine), Position<UiSystem>(engine),
                                    Position<TapRouter>(engine),    Position<ScreenOrientation>(engine),
                                    Position<Application>(engine),  Position<ARMode>(engine)};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(order[i], 0) << "service " << i << " is missing";
        // Comparing neighbours is enough, since "less than" carries along the list. A missing
        // service has position -1, so it also fails the comparison with a present one before it.
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << "service " << i << " comes too early";
        }
    }
    engine.Shutdown();
}

// With no options given, nothing may reach beyond the process: settings have no file, analytics
// has no data directory, remote requests are off and the browser opener only records.
TEST(ModuleStack, DefaultsStayOnTheMachine) {
    Engine engine;
    AddStandardModules(engine);
    EXPECT_EQ(Screen::Of(engine)->width(), 1080);
    EXPECT_EQ(Screen::Of(engine)->height(), 1920);
    EXPECT_TRUE(Settings::Of(engine)->file().empty()) << "settings in memory";
    // The content folder is optional, so code that looks it up must be ready for null.
    EXPECT_EQ(ContentFolder::Of(engine), nullptr);
    EXPECT_FALSE(WebRequests::Of(engine)->remoteAllowed());
    EXPECT_TRUE(Application::Of(engine)->opener().recordOnly()) << "offline: the browser is not opened";
    EXPECT_TRUE(Reachability::Of(engine)->simulated());
    EXPECT_TRUE(Analytics::Of(engine)->dataDir().empty());
    EXPECT_FALSE(ARMode::Of(engine)->augmented());
    engine.Shutdown();
}

TEST(ModuleStack, TakesWhatTheOptionsGive) {
    // The name is fixed, so two runs at the same time on one machine would share this directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sprout_module_stack_test";
    std::filesystem::create_directories(dir);
    Engine engine;
    engine.log().Capture();
    // Every option set here differs from the result the defaults test expects, so an option that
    // is not passed on shows up as a failure.
    ModuleStackOptions options;
    options.screenWidth = 800;
    options.screenHeight = 600;
    options.settingsFile = dir / "settings.json";
    options.content = dir;
    options.online = true;
    options.dataDir = dir;
    // A loopback address: the test only checks that the text arrives unchanged, not that anything
    // answers there.
    options.analyticsUrl = "http://127.0.0.1:9/batch";
    options.ar = true;
    options.ui = false;
    AddStandardModules(engine, options);
    EXPECT_EQ(Screen::Of(engine)->width(), 800);
    EXPECT_EQ(Screen::Of(engine)->height(), 600);
    EXPECT_EQ(Settings::Of(engine)->file(), dir / "settings.json");
    ASSERT_NE(ContentFolder::Of(engine), nullptr);
    EXPECT_EQ(ContentFolder::Of(engine)->root(), dir);
    EXPECT_TRUE(WebRequests::Of(engine)->remoteAllowed());
    EXPECT_FALSE(Application::Of(engine)->opener().recordOnly());
    EXPECT_EQ(Analytics::Of(engine)->dataDir(), dir);
    EXPECT_EQ(Analytics::Of(engine)->uploadUrl(), "http://127.0.0.1:9/batch");
    EXPECT_TRUE(ARMode::Of(engine)->augmented());
    // Leaving out the UI drops UiSystem but not TapRouter, so the two must stay independent.
    EXPECT_EQ(UiSystem::Of(engine), nullptr) << "no UI routing when the options leave it out";
    EXPECT_NE(engine.module<TapRouter>(), nullptr);
    // The engine shuts down before the directory is removed, because its settings file and
    // analytics data directory are set to lie in there.
    engine.Shutdown();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
