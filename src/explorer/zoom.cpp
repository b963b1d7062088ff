/*
 * Turns scroll wheel movement into a clamped zoom fraction and blends the camera's field of view
 * from it every frame. OnStart has to capture the starting field of view first, because the blend
 * is measured from that value.
 */
#include "explorer/zoom.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(Zoom, engine::Component, "Zoom");

void Zoom::Describe(engine::TypeBuilder<Zoom>& type) {
    type.Field("sensitivity", &Zoom::sensitivity)
        .Field("camera", &Zoom::camera)
        .Field("defaultFOV", &Zoom::defaultFOV)
        .Field("maxZoom", &Zoom::maxZoom)
        .Field("zoomAmount", &Zoom::zoomAmount);
}

void Zoom::OnCreate() {
    Camera* own = GetComponent<Camera>();
    camera = engine::RefOf(own);
}

void Zoom::OnStart() {
    if (!camera) OnCreate();  // the camera may have been added after the zoom
    if (Camera* c = camera.get()) defaultFOV = c->fieldOfView;
    else engine().log().Error("Zoom on '" + gameObject().path() + "': no Camera on the object; nothing to zoom");
}

void Zoom::OnFrame() {
    Input* input = Input::Of(engine());
    float wheel = input ? input->mouseScrollDelta() : 0.0f;
    zoomAmount = Clamp(zoomAmount + wheel * sensitivity * 0.05f, 0.0f, 1.0f);
    // With a starting view of 60 and maxZoom 15, a zoomAmount of 0.5 gives 60 + (15 - 60) * 0.5 =
    // 37.5.
    if (Camera* c = camera.get()) c->fieldOfView = defaultFOV + (maxZoom - defaultFOV) * zoomAmount;
}

}  // namespace game
