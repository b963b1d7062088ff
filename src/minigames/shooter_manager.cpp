/*
 * Turns a pointer drag into a shot. Play forgets earlier presses; ShootUpdate then notes where a
 * press begins, previews the flight through Drag while it is held and fires on release. Pull
 * measures the drag for both preview and shot, so they agree on the clamped distance. The preview
 * dots are made once in Prepare and only moved and restyled afterwards.
 */
#include "minigames/shooter_manager.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

SPROUT_REGISTER_TYPE(ShooterManager, Shooter, "ShooterManager");

void ShooterManager::Describe(engine::TypeBuilder<ShooterManager>& type) {
    type.Field("trajectoryPoint", &ShooterManager::trajectoryPoint)
        .Field("trajectory", &ShooterManager::trajectory)
        .Field("resolution", &ShooterManager::resolution)
        .Field("trajectorySensitivity", &ShooterManager::trajectorySensitivity)
        .Field("maxPower", &ShooterManager::maxPower)
        .Field("trajectoryLength", &ShooterManager::trajectoryLength)
        .Field("startPos", &ShooterManager::startPos);
}

void ShooterManager::Prepare() {
    Shooter::Prepare();
    // Keeps a repeated Prepare from adding a second set of dots. The flag is set before the
    // references are checked, so an empty one is not tried again.
    if (dotsMade_) return;
    dotsMade_ = true;
    engine::GameObject* parent = trajectory.get();
    const engine::GameObject* dot = trajectoryPoint.get();
    if (!parent || !dot) return;
    for (int i = 0; i < resolution; ++i)
        if (engine::GameObject* made = engine::Instantiate(*dot, &parent->transform())) made->SetActive(false);
}

void ShooterManager::Play() {
    // Cleared for each run, so a press from the last one cannot pair with a release in this one.
    pressSeen_ = false;
    pressOnUI_ = false;
    Shooter::Play();
}

void ShooterManager::ShootUpdate() {
    const engine::Input* input = engine::Input::Of(engine());
    if (!input) return;
    const engine::Vec2 pointer = input->mousePosition();
    if (input->GetMouseButtonDown(0)) {
        // A press on a stick, a button or another on-screen control is theirs: no pull.
        pressOnUI_ = engine::IsPointerOverUI(engine());
        if (!pressOnUI_) {
            startPos = pointer;
            pressSeen_ = true;
        }
    }
    // Past this check startPos is known to be the start of a pull made in this run.
    if (!pressSeen_ || pressOnUI_) return;
    if (input->GetMouseButton(0)) Drag(pointer);
    if (input->GetMouseButtonUp(0)) {
        const engine::GameObject* waiting = bullet.get();
        if (!waiting) return;
        const engine::Vec2 pull = Pull(pointer);
        const engine::Transform& axes = waiting->transform();
        // Both parts are negated to shoot against the pull: a pull of (30, -100) with power (0.1,
        // 0.2) gives 20 forward and 3 to the left.
        Shoot(-(axes.forward() * pull.y * power.y) - (axes.right() * pull.x * power.x));
    }
}

engine::Vec2 ShooterManager::Pull(engine::Vec2 pos) const {
    // std::clamp wants low <= high: a negative maxPower counts as its size.
    const engine::Vec2 limit = glm::abs(maxPower);
    // With maxPower (200, 100), a drag of (-350, 40) counts as (-200, 40).
    return engine::Vec2(std::clamp(pos.x - startPos.x, -limit.x, limit.x),
                        std::clamp(pos.y - startPos.y, -limit.y, limit.y));
}

void ShooterManager::Drag(engine::Vec2 pos) {
    engine::GameObject* parent = trajectory.get();
    const engine::GameObject* dot = trajectoryPoint.get();
    if (!parent || !dot) return;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine());
    const engine::Vec3 gravity = world ? world->gravity() : engine::Vec3(0.0f);
    // Halved because a fall covers half of gravity times time squared, and turned into the
    // parent's space because the dots get local positions.
    const engine::Vec3 g = parent->transform().InverseTransformDirection(gravity * 0.5f);
    const auto* look = dot->GetComponent<engine::MeshRenderer>();
    const engine::Color c = look ? look->color : engine::Color{};
    const engine::Vec3 fullScale = dot->transform().localScale();
    if (resolution <= 0) return;
    const engine::Vec2 pull = Pull(pos);
    const engine::Transform& dots = parent->transform();
    // The child count is checked too, since fewer dots than resolution may exist.
    for (int i = 0; i < resolution && i < dots.childCount(); ++i) {
        engine::GameObject& point = dots.GetChild(i)->gameObject();
        point.SetActive(true);
        // With resolution 10 and trajectoryLength 2, t runs from 0 to 1.8 and the strength f below
        // from 1 down to 0.1.
        const float t = trajectoryLength * static_cast<float>(i) / static_cast<float>(resolution);
        // Launch speed against the pull, times t, plus half gravity times t squared. The launch
        // adds nothing to the height.
        point.transform().SetLocalPosition(engine::Vec3(t * (g.x * t - pull.x * trajectorySensitivity.x),
                                                        t * (g.y * t),
                                                        t * (g.z * t - pull.y * trajectorySensitivity.y)));
        const float f = trajectoryLength != 0 ? 1 - t / trajectoryLength : 1;
        if (auto* shown = point.GetComponent<engine::MeshRenderer>()) {
            // Colour and scale start from the template, not from the dot's present look, or the
            // fading would add up frame after frame.
            shown->color = c;
            shown->color.a = c.a * f;
        }
        point.transform().SetLocalScale(fullScale * f);
    }
}

}  // namespace game
