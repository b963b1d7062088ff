#pragma once

#include <string>

#include "platform/core/component.hpp"

namespace game {

// Switches a bool parameter of the animators on its object and below: `clickAnim`
// toggles on a tap that hits this object first, `proximityAnim` is on while the player
// is inside the object's trigger volume. With `destroyTimer` above 0, each switch-on
// removes the object that many seconds later; an object without animators has nothing
// to switch on and stays.
class AnimPlay : public engine::Component {
public:
    std::string clickAnim;
    std::string proximityAnim;
    float destroyTimer = 0;

    static void Describe(engine::TypeBuilder<AnimPlay>& type);

    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // The parameter on the first active animator here or below; false without one.
    bool GetAnimation(const std::string& name) const;
    // Sets the parameter on every active animator here or below.
    void SetAnimation(const std::string& name, bool state);
};

}  // namespace game
