/*
 * Each late frame computes an orbit position from angle and distance, moves it in front of
 * blocking geometry, eases the camera there and turns it to the target. Drag input changes the
 * angle and distance after the camera has been placed, so it shows from the next frame on. Without
 * a target the camera stays where it is.
 */
#include "adventure/new_tpp_cam.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(NewTppCam, engine::Component, "NewTppCam");

void NewTppCam::Describe(engine::TypeBuilder<NewTppCam>& type) {
    type.Field("DistanceAway", &NewTppCam::DistanceAway)
        .Field("minDistance", &NewTppCam::minDistance)
        .Field("maxDistance", &NewTppCam::maxDistance)
        .Field("DistanceUp", &NewTppCam::DistanceUp)
        .Field("smooth", &NewTppCam::smooth)
        .Field("rotateAround", &NewTppCam::rotateAround)
        .Field("target", &NewTppCam::target)
        .Field("CamOcclusion", &NewTppCam::CamOcclusion)
        .Field("cameraHeight", &NewTppCam::cameraHeight)
        .Field("cameraPan", &NewTppCam::cameraPan)
        .Field("camRotateSpeed", &NewTppCam::camRotateSpeed)
        .Field("camPosition", &NewTppCam::camPosition)
        .Field("camMask", &NewTppCam::camMask)
        .Field("HorizontalAxis", &NewTppCam::HorizontalAxis)
        .Field("VerticalAxis", &NewTppCam::VerticalAxis)
        .Field("touchField", &NewTppCam::touchField);
}

void NewTppCam::OnStart() {
    // A heading of 0 gives -45, which the first late frame uses as it is and then wraps to 315.
    if (const GameObject* t = target.get()) rotateAround = t->transform().eulerAngles().y - 45;
}

void NewTppCam::OnLateFrame() {
    const GameObject* t = target.get();
    if (!t) return;
    const FixedTouchField* field = touchField.get();
    HorizontalAxis = field ? field->TouchDist.x : 0.0f;
    VerticalAxis = field ? field->TouchDist.y : 0.0f;

    const Vec3 look = t->transform().position() + Vec3(0, 2, 0);
    // The rotated vector has length 1.73, so a DistanceAway of 2 puts the camera about 3.46 units
    // from the look point before DistanceUp is added.
    const Vec3 offset = Euler(cameraHeight, rotateAround, cameraPan) * Vec3(1, 1, 1);
    camPosition = look + Vec3(0, DistanceUp, 0) - offset * DistanceAway;
    camMask = camPosition;

    RaycastHit hit;
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    if (world && world->Linecast(look, camMask, hit, static_cast<LayerMask>(CamOcclusion))) {
        smooth = 10;
        // Half a unit along the normal keeps the camera off the surface it hit. Only x and z are
        // taken over, so the orbit height stays.
        const Vec3 pushed = hit.point + hit.normal * 0.5f;
        camPosition.x = pushed.x;
        camPosition.z = pushed.z;
    }

    const float dt = engine().time().deltaTime();
    // The clamp stops a long frame from overshooting: at smooth 10, a frame of 0.1 seconds or more
    // lands exactly on the goal.
    transform().SetPosition(Lerp(transform().position(), camPosition, Clamp01(smooth * dt)));
    transform().LookAt(t->transform().position(), Vec3(0, 1, 0));

    if (rotateAround > 360) rotateAround = 0;
    else if (rotateAround < 0) rotateAround += 360;
    rotateAround += HorizontalAxis * camRotateSpeed * dt;
    DistanceAway = Clamp(DistanceAway + VerticalAxis, minDistance, maxDistance);
}

}  // namespace game
