#include "explorer/zoom.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

namespace game {

using namespace engine;

void Zoom::OnCreate() {
    Camera* own = GetComponent<Camera>();
    camera = own ? own->refAs<Camera>() : Ref<Camera>();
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
    if (Camera* c = camera.get()) c->fieldOfView = defaultFOV + (maxZoom - defaultFOV) * zoomAmount;
}

}  // namespace game
