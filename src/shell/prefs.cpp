/*
 * Looks up the settings store on each call and, when the engine has none, adds a module holding a
 * new one; the engine then owns it, so the returned reference stays good after the call.
 */
#include "shell/prefs.hpp"

#include "platform/core/engine.hpp"
#include "platform/settings/settings_module.hpp"

namespace game {

engine::SettingsStore& Prefs(engine::Engine& engine) {
    if (engine::SettingsStore* store = engine::Settings::Of(engine)) return *store;
    auto module = std::make_unique<engine::SettingsModule>(engine::SettingsStore(engine.log()));
    return engine.AddModule(std::move(module)).store();
}

}  // namespace game
