#include "shell/version.hpp"

#include "platform/device/application.hpp"
#include "platform/ui/text.hpp"

namespace game {

void Version::OnStart() {
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    engine::Application* app = engine::Application::Of(engine());
    text->text = "Version: " + (app ? app->version() : std::string());
}

}  // namespace game
