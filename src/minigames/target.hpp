#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace game {

class Shooter;

// Something to shoot at: counted once by its game the first time a bullet reaches it,
// through its trigger volume or by colliding with it.
class Target : public engine::Component {
public:
    bool stick = false;  // a colliding bullet stays stuck where it touched
    engine::Ref<Shooter> manager;
    engine::Ref<engine::GameObject> lastCollider;  // the last bullet taken into account
    bool hit = false;                               // counted in the current run
    engine::Vec3 initPos{0.0f};
    engine::Quat initRot{1, 0, 0, 0};
    engine::Ref<engine::GameObject> particles;  // template cloned where a bullet sticks

    static void Describe(engine::TypeBuilder<Target>& type);

    // Back in place, not hit.
    virtual void Reset();
    virtual void Hit();

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    Target() = default;

private:
    // A body reached the target: `bulletObject` is the other body's object.
    void TakeHit(engine::GameObject& bulletObject, const engine::Collision* collision);
};

}  // namespace game
