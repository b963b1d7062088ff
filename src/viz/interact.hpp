#pragma once

#include "platform/core/component.hpp"
#include "platform/scenefile/action_list.hpp"

namespace game {

// Runs actions bound in the scene: once in its first frame, on every tap of its
// object, and when the player enters, stays in or leaves its trigger volume.
class Interact : public engine::Component {
public:
    engine::ActionList onStart;
    engine::ActionList onClick;
    engine::ActionList onTriggerEnter;
    engine::ActionList onTriggerExit;
    engine::ActionList onTriggerStay;

    static void Describe(engine::TypeBuilder<Interact>& type);

    void OnStart() override;
    void OnFrame() override;
    void OnTap() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    bool started_ = false;
};

}  // namespace game
