/*
 * Flushes changed settings at frame ends, spaced by a minimum interval, and without waiting after
 * a scene load, at shutdown and on destruction.
 */
#include "platform/settings/settings_module.hpp"

#include "platform/core/engine.hpp"

namespace engine {

// Components removed after shutdown may still have written a value.
SettingsModule::~SettingsModule() {
    if (store_.dirty()) store_.Flush();
}

void SettingsModule::Write(Engine& engine) {
    written_ = true;
    lastWrite_ = engine.time().unscaledTime();
    store_.Flush();
}

void SettingsModule::OnFrameEnd(Engine& engine) {
    if (!store_.dirty()) return;
    // The first write never waits, as `lastWrite_` means nothing until `written_` is set. Changes
    // held back stay dirty for a later frame.
    if (written_ && engine.time().unscaledTime() - lastWrite_ < kWriteInterval) return;
    Write(engine);
}

void SettingsModule::OnSceneLoaded(Engine& engine, Scene&) {
    if (store_.dirty()) Write(engine);
}

void SettingsModule::OnShutdown(Engine& engine) {
    if (store_.dirty()) Write(engine);
}

SettingsStore* Settings::Of(Engine& engine) {
    auto* m = engine.module<SettingsModule>();
    return m ? &m->store() : nullptr;
}

}  // namespace engine
