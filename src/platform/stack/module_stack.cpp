/*
 * Assembles a game's services by adding modules to the engine one after another, with the options
 * deciding which optional ones join and how the rest are set up. Settings that are not constructor
 * arguments are applied through the reference AddModule returns.
 */
#include "platform/stack/module_stack.hpp"

#include <memory>

#include "platform/analytics/analytics.hpp"
#include "platform/ar/ar_mode.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/application.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

void AddStandardModules(Engine& engine, const ModuleStackOptions& options) {
    engine.AddModule(std::make_unique<Input>());
    engine.AddModule(std::make_unique<Screen>(options.screenWidth, options.screenHeight));
    engine.AddModule(std::make_unique<Reachability>()).Simulate(true);
    // The settings file is read here, before the module exists. Both branches report to the
    // engine's log, and the store is then moved into the module because it cannot be copied.
    SettingsStore store = options.settingsFile ? SettingsStore::Open(*options.settingsFile, engine.log())
                                               : SettingsStore(engine.log());
    engine.AddModule(std::make_unique<SettingsModule>(std::move(store)));
    // Without a content path the module is not added at all, unlike analytics below, which is
    // added even without a data directory and then gets an empty path.
    if (options.content) engine.AddModule(std::make_unique<ContentFolder>(*options.content));
    engine.AddModule(std::make_unique<WebRequests>()).AllowRemote(options.online);
    auto& analytics = engine.AddModule(std::make_unique<Analytics>(engine, options.dataDir.value_or(std::filesystem::path())));
    if (!options.analyticsUrl.empty()) analytics.SetUploadUrl(options.analyticsUrl);
    engine.AddModule(std::make_unique<PhysicsWorld>(engine));
    if (options.ui) engine.AddModule(std::make_unique<UiSystem>(engine));
    engine.AddModule(std::make_unique<TapRouter>());
    AddDeviceServices(engine);
    engine.AddModule(std::make_unique<ARMode>(options.ar));
    // Offline means nothing reaches outside the machine, the system's browser included.
    if (Application* app = Application::Of(engine)) app->opener().SetRecordOnly(!options.online);
}

}  // namespace engine
