/*
 * Moves the camera rig late in the frame, by one of two methods chosen by `states`. Orbit adds the
 * drag to yaw and pitch, smooths them into currentRotation and places the rig from the result.
 * Flight leaves those angles alone and lets FollowStep pull the rig after the Garuda. PosSet links
 * the two: flight sets it after placing Garudcamera, and Orbit clears it.
 */
#include "adventure/third_person_camera.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(ThirdPersonCamera, engine::Component, "ThirdPersonCamera");

void ThirdPersonCamera::Describe(engine::TypeBuilder<ThirdPersonCamera>& type) {
    type.Field("states", &ThirdPersonCamera::states)
        .Field("mouseSensitivity", &ThirdPersonCamera::mouseSensitivity)
        .Field("target", &ThirdPersonCamera::target)
        .Field("dstFromTarget", &ThirdPersonCamera::dstFromTarget)
        .Field("pitchMinMax", &ThirdPersonCamera::pitchMinMax)
        .Field("rotationSmoothTime", &ThirdPersonCamera::rotationSmoothTime)
        .Field("rotationSmoothVelocity", &ThirdPersonCamera::rotationSmoothVelocity)
        .Field("currentRotation", &ThirdPersonCamera::currentRotation)
        .Field("yaw", &ThirdPersonCamera::yaw)
        .Field("pitch", &ThirdPersonCamera::pitch)
        .Field("smoothingFactor", &ThirdPersonCamera::smoothingFactor)
        .Field("MouseMov", &ThirdPersonCamera::MouseMov)
        .Field("TouchField", &ThirdPersonCamera::TouchField)
        .Field("Garuda", &ThirdPersonCamera::Garuda)
        .Field("DstFromTargetForce", &ThirdPersonCamera::DstFromTargetForce)
        .Field("RotationForce", &ThirdPersonCamera::RotationForce)
        .Field("Garudcamera", &ThirdPersonCamera::Garudcamera)
        .Field("PosSet", &ThirdPersonCamera::PosSet);
}

void ThirdPersonCamera::OnStart() {
    const SettingsStore& prefs = Prefs(engine());
    mouseSensitivity = prefs.HasKey("sensitivity") ? prefs.GetFloat("sensitivity") : 5.0f;
}

void ThirdPersonCamera::OnLateFrame() {
    if (states != CurrentState::Garud) {
        Orbit();
        return;
    }
    GameObject* offset = Garudcamera.get();
    // The offset is placed once per flight; the next flight places it again because Orbit has
    // cleared PosSet in between.
    if (!PosSet && offset) {
        offset->transform().SetLocalPosition(kFlightOffset);
        offset->transform().SetLocalRotation(Euler(kFlightAngles));
        PosSet = true;
    }
    if (const GameObject* followed = Garuda.get())
        FollowStep(transform(), followed->transform(), DstFromTargetForce, RotationForce);
}

void ThirdPersonCamera::Orbit() {
    PosSet = false;
    if (GameObject* offset = Garudcamera.get()) {
        offset->transform().SetLocalPosition(Vec3(0.0f));
        offset->transform().SetLocalRotation(QuatIdentity());
    }
    const FixedTouchField* field = TouchField.get();
    const Vec2 drag = field ? field->TouchDist : Vec2(0.0f);
    // Yaw is left unwrapped, so the smoothing never meets a jump from 359 to 0. With MouseMov 0.2,
    // a drag of (50, 100) adds 10 to yaw and takes 20 from pitch; a pitch of -30 would reach -50
    // and is held at the default limit of -40.
    yaw += drag.x * MouseMov;
    pitch = Clamp(pitch - drag.y * MouseMov, pitchMinMax.x, pitchMinMax.y);

    const float dt = engine().time().deltaTime();
    const Vec3 wanted(pitch, yaw, 0.0f);
    for (int i = 0; i < 3; ++i)
        currentRotation[i] =
            SmoothDamp(currentRotation[i], wanted[i], rotationSmoothVelocity[i], rotationSmoothTime, dt);
    // The rotation has to be set before the position, which uses the new forward(). Facing (0, 0,
    // 1) at distance 2, a target at (0, 1, 5) puts the rig at (0, 1, 3).
    transform().SetRotation(Euler(currentRotation));
    if (const GameObject* t = target.get())
        transform().SetPosition(t->transform().position() - transform().forward() * dstFromTarget);
}

void FollowStep(Transform& self, const Transform& followed, float moveForce, float turnForce) {
    Vec3 level = followed.forward();
    // Removing the height stops the rig from pitching when the followed object climbs or dives:
    // (0.6, -0.8, 0) ends up as (1, 0, 0).
    level.y = 0;
    const float length = glm::length(level);
    // Straight up or down (to rounding) there is no level direction: the world's z.
    level = length > 1e-5f ? level / length : Vec3(0, 0, 1);
    // The fraction applies to the distance still left: at moveForce 0.1 a gap of 10 to a resting
    // object becomes 9, then 8.1.
    self.SetPosition(Lerp(self.position(), followed.position(), Clamp01(moveForce)));
    self.SetRotation(Slerp(self.rotation(), LookRotation(level, Vec3(0, 1, 0)), Clamp01(turnForce)));
}

}  // namespace game
