/*
 * Turns stick input into a view rotation by keeping a smoothed change and a running pair of
 * angles, and writing both rotations afresh from those angles on each call. Prepare must have run
 * before Look can turn anything, since it derives the sensitivity from the scene's controls and
 * the stored setting. The smoothing value is not set here and has to come from outside.
 */
#include "explorer/first_person_look.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(FirstPersonLook, engine::Component, "FirstPersonLook");

void FirstPersonLook::Describe(engine::TypeBuilder<FirstPersonLook>& type) {
    type.Field("character", &FirstPersonLook::character)
        .Field("currentMouseLook", &FirstPersonLook::currentMouseLook)
        .Field("appliedMouseDelta", &FirstPersonLook::appliedMouseDelta)
        .Field("controls", &FirstPersonLook::controls)
        .Field("sensitivity", &FirstPersonLook::sensitivity)
        .Field("smoothing", &FirstPersonLook::smoothing)
        .Field("canMove", &FirstPersonLook::canMove)
        .Op("Prepare", &FirstPersonLook::Prepare);
}

void FirstPersonLook::OnStart() {
    Prepare();
    if (!controls)
        engine().log().Error("FirstPersonLook on '" + gameObject().path() +
                             "': the scene has no FPSControls; the look does not turn");
}

void FirstPersonLook::Prepare() {
    FPSControls* found = scene().FindFirst<FPSControls>();
    controls = engine::RefOf(found);
    currentMouseLook = Vec2(0.0f);
    // With lookSensitivity 1.5 and a stored 4 this gives 1.5 * 4 * 2 = 12; without controls it is
    // 0, so input adds no turn.
    sensitivity = found ? found->LookSensitivity(Prefs(engine()).GetFloat("sensitivity")) : 0.0f;
}

void FirstPersonLook::Look(Vec2 dir) {
    if (!canMove) return;
    // A NaN let through would stay in both accumulated vectors for good; zero just lets the
    // smoothed change run down.
    if (!std::isfinite(dir.x) || !std::isfinite(dir.y)) dir = Vec2(0.0f);
    Vec2 raw(dir.x * sensitivity * smoothing, dir.y * sensitivity * smoothing);
    float t = Clamp01(1.0f / smoothing);
    // With sensitivity 2, smoothing 4 and dir.x held at 1, raw is 8 and t 0.25, so the change per
    // call goes 2, 3.5, 4.625 and on towards 8.
    appliedMouseDelta += (raw - appliedMouseDelta) * t;
    currentMouseLook += appliedMouseDelta;
    // The stored angle itself is limited, so pushing on at the top builds up no excess: 88 plus 5
    // is kept as 90. Yaw may grow without limit.
    currentMouseLook.y = Clamp(currentMouseLook.y, -90.0f, 90.0f);

    transform().SetLocalRotation(AngleAxis(-currentMouseLook.y, Vec3(1.0f, 0.0f, 0.0f)));
    if (GameObject* c = character.get())
        c->transform().SetLocalRotation(AngleAxis(currentMouseLook.x, Vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace game
