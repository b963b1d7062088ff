/*
 * Forwards the player to the scene chosen in the hub: it builds the name from the stored "viz"
 * suffix, loads that scene if the build list has it, and goes home otherwise. All of this happens
 * once, in OnCreate, and through the ScreenManager in script.
 */
#include "shell/timer.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Timer, engine::Component, "Timer");

void Timer::Describe(engine::TypeBuilder<Timer>& type) {
    type.Field("script", &Timer::script).Field("skip", &Timer::skip);
}

namespace {

constexpr const char* kHome = "HomeScreen";

}  // namespace

void Timer::OnCreate() {
    ScreenManager* manager = script.get();
    if (!manager) {
        engine().log().Error("Timer on '" + gameObject().path() + "': script is not set; nothing to load");
        return;
    }
    engine::SettingsStore& prefs = Prefs(engine());
    // A stored suffix "3" gives "Viz3", so scene names must keep this prefix to be found.
    const std::string scene = "Viz" + prefs.GetString("viz");
    if (engine().buildList().Contains(scene)) {
        manager->StartLevel(scene);
        return;
    }
    // Nothing to open: the player goes home instead of waiting on the loader.
    const std::string why = prefs.HasKey("viz") ? "the stored \"viz\" names '" + scene + "', which is not in the build list"
                                                : "no \"viz\" is stored";
    engine().log().Warning("Timer: " + why + "; back to " + kHome);
    // Loaded without a check against the build list, so the home scene has to be in it.
    manager->StartLevel(kHome);
}

}  // namespace game
