#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/scenefile/action_list.hpp"

namespace engine {

// Runs its action list in each frame in which the named input `key` goes down ("Fire"
// is the F key on desktop), while its object is active: a keyboard way to a button.
class KeyEvents : public Component {
public:
    std::string key;
    ActionList onKeyDown;

    static void Describe(TypeBuilder<KeyEvents>& type);

    void OnFrame() override;
};

}  // namespace engine
