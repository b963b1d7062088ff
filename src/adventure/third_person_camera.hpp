#pragma once

#include <cstdint>
#include <span>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "adventure/fixed_touch_field.hpp"

namespace game {

// Which look the camera rig runs: the orbit on foot or the follow in flight.
enum class CurrentState : std::int32_t { Normal = 0, Garud = 1 };
inline std::span<const char* const> EnumNames(CurrentState) {
    static constexpr const char* names[] = {"Normal", "Garud"};
    return names;
}

// The adventure's camera rig. On foot it orbits `target` at dstFromTarget, turned by
// drags on the touch field with smoothed angles; in flight it trails the Garuda, its
// child Garudcamera set behind and above it.
class ThirdPersonCamera : public engine::Component {
public:
    CurrentState states = CurrentState::Normal;
    float mouseSensitivity = 10;  // replaced by the stored "sensitivity" (or 5) at the start
    engine::Ref<engine::GameObject> target;
    float dstFromTarget = 2;
    engine::Vec2 pitchMinMax{-40.0f, 85.0f};
    float rotationSmoothTime = 0.12f;
    engine::Vec3 rotationSmoothVelocity{0.0f};
    engine::Vec3 currentRotation{0.0f};  // (pitch, yaw, 0), smoothed
    float yaw = 0;
    float pitch = 0;
    float smoothingFactor = 0;
    float MouseMov = 0;  // degrees per pixel of drag
    engine::Ref<FixedTouchField> TouchField;
    engine::Ref<engine::GameObject> Garuda;
    float DstFromTargetForce = 0;
    float RotationForce = 0;
    engine::Ref<engine::GameObject> Garudcamera;
    bool PosSet = false;

    // Where Garudcamera stands behind the rig in flight.
    static constexpr engine::Vec3 kFlightOffset{1.22f, 15.0f, -23.21f};
    static constexpr engine::Vec3 kFlightAngles{15.405f, 0.0f, 0.0f};

    static void Describe(engine::TypeBuilder<ThirdPersonCamera>& type);

    void OnStart() override;
    void OnFrame() override { MouseMov = mouseSensitivity * smoothingFactor; }
    void OnLateFrame() override;

private:
    void Orbit();
};

// One frame of trailing `followed`: the position closes the fraction `moveForce` of the
// way, the rotation turns the fraction `turnForce` toward looking along its level forward
// direction (both clamped to 0..1, per frame).
void FollowStep(engine::Transform& self, const engine::Transform& followed, float moveForce, float turnForce);

}  // namespace game
