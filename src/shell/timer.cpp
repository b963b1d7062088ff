#include "shell/timer.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Timer, engine::Component, "Timer");

void Timer::Describe(engine::TypeBuilder<Timer>& type) {
    type.Field("script", &Timer::script).Field("skip", &Timer::skip);
}

void Timer::OnCreate() {
    ScreenManager* manager = script.get();
    if (!manager) {
        engine().log().Error("Timer on '" + gameObject().path() + "': script is not set; nothing to load");
        return;
    }
    manager->StartLevel("Viz" + Prefs(engine()).GetString("viz"));
}

}  // namespace game
