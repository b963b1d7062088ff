#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace engine {
class Engine;
}

namespace game {

// Whether narration captions are shown: the settings key "captions", 1 on and 0 off;
// on while the key is missing, so a new player sees them.
bool CaptionsWanted(engine::Engine& engine);
void SetCaptionsWanted(engine::Engine& engine, bool on);

// A button that switches narration captions on and off (the options screen, the
// in-game settings): its label reads onText or offText after the stored choice.
class CaptionsToggle : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    std::string onText = "Captions: On";
    std::string offText = "Captions: Off";

    void Toggle();
    void CaptionsOn();
    void CaptionsOff();

    static void Describe(engine::TypeBuilder<CaptionsToggle>& type);

    void OnStart() override;

private:
    void Show();
};

}  // namespace game
