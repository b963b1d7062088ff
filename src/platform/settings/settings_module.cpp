#include "platform/settings/settings_module.hpp"

#include "platform/core/engine.hpp"

namespace engine {

// Components removed after shutdown may still have written a value.
SettingsModule::~SettingsModule() {
    if (store_.dirty()) store_.Flush();
}

void SettingsModule::OnFrameEnd(Engine&) {
    if (store_.dirty()) store_.Flush();
}

void SettingsModule::OnShutdown(Engine&) {
    if (store_.dirty()) store_.Flush();
}

SettingsStore* Settings::Of(Engine& engine) {
    auto* m = engine.module<SettingsModule>();
    return m ? &m->store() : nullptr;
}

}  // namespace engine
