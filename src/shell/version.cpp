/*
 * On start, writes the application's version after a fixed prefix into the text beside it; without
 * an application the prefix stands alone.
 */
#include "shell/version.hpp"

#include "platform/device/application.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/text.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Version, engine::Component, "Version");

void Version::OnStart() {
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    engine::Application* app = engine::Application::Of(engine());
    text->text = "Version: " + (app ? app->version() : std::string());
}

}  // namespace game
