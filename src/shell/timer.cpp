#include "shell/timer.hpp"

#include "platform/core/engine.hpp"
#include "shell/prefs.hpp"

namespace game {

void Timer::OnCreate() {
    ScreenManager* manager = script.get();
    if (!manager) {
        engine().log().Error("Timer on '" + gameObject().path() + "': script is not set; nothing to load");
        return;
    }
    manager->StartLevel("Viz" + Prefs(engine()).GetString("viz"));
}

}  // namespace game
