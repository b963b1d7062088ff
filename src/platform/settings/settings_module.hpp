#pragma once

#include "platform/core/engine_module.hpp"
#include "platform/settings/settings_store.hpp"

namespace engine {

class Engine;

// Puts a settings store into the frame: what changed during a frame is written at its
// end (frame step 10), and whatever is still unwritten at shutdown.
class SettingsModule : public EngineModule {
public:
    explicit SettingsModule(SettingsStore store) : store_(std::move(store)) {}
    ~SettingsModule() override;

    SettingsStore& store() { return store_; }

    void OnFrameEnd(Engine&) override;
    void OnShutdown(Engine&) override;

private:
    SettingsStore store_;
};

// The engine's settings store; null when the engine has no SettingsModule.
struct Settings {
    static SettingsStore* Of(Engine& engine);
};

}  // namespace engine
