#pragma once

#include "platform/core/engine_module.hpp"
#include "platform/settings/settings_store.hpp"

namespace engine {

class Engine;

// Puts a settings store into the frame: a change is written at the end of its frame
// (frame step 10) unless the file was written less than kWriteInterval seconds ago;
// then it waits for the interval to pass, so a value that changes every frame (a
// dragged slider) is written a few times a second, not every frame. A scene change
// and shutdown write whatever is still unwritten.
class SettingsModule : public EngineModule {
public:
    static constexpr double kWriteInterval = 0.5;  // seconds of unscaled time

    explicit SettingsModule(SettingsStore store) : store_(std::move(store)) {}
    ~SettingsModule() override;

    SettingsStore& store() { return store_; }

    void OnFrameEnd(Engine&) override;
    void OnSceneLoaded(Engine&, Scene&) override;
    void OnShutdown(Engine&) override;

private:
    void Write(Engine& engine);

    SettingsStore store_;
    bool written_ = false;
    double lastWrite_ = 0;
};

// The engine's settings store; null when the engine has no SettingsModule.
struct Settings {
    static SettingsStore* Of(Engine& engine);
};

}  // namespace engine
