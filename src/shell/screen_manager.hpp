#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/text.hpp"

namespace game {

// The application-wide service of every menu and visualisation scene: settings defaults,
// orientation, sound, tap bursts, and the shared operations other components call.
class ScreenManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> stars;   // burst template shown at every tap
    engine::Ref<engine::GameObject> canvas;  // parent of the bursts; own node when empty
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> emailText;
    bool portrait = true;

    engine::Vec2 GetSize() const;
    void StartLevel(std::string level);
    void Reset();
    void Quit();
    void OpenSite(std::string url);
    void MakeParticles(engine::Vec2 pos, engine::GameObject* particles);
    void Vibrate();
    void ButtonSound();
    static std::string TimeToString(float time);
    void UpdateSound();

    static void Describe(engine::TypeBuilder<ScreenManager>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    void FixOrientation();
};

}  // namespace game
