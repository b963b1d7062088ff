#pragma once

#include "platform/settings/settings_store.hpp"

namespace engine {
class Engine;
}

namespace game {

// The engine's settings store. An engine without one (a bare test engine) gets an
// in-memory store of its own, so game code never deals with a missing store.
engine::SettingsStore& Prefs(engine::Engine& engine);

}  // namespace game
