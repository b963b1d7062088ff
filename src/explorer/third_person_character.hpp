#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/media/animator.hpp"

namespace game {

// The optional character model carried with the first-person body: plays its walk and
// jump animations.
class ThirdPersonCharacter : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::string walkParam;  // boolean parameter; empty: no walk animation
    std::string jumpParam;  // trigger parameter; empty: no jump animation

    void SetWalk(bool state);
    void SetJump();

    static void Describe(engine::TypeBuilder<ThirdPersonCharacter>& type);

};

}  // namespace game
