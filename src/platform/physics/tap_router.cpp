/*
 * Turns a press of mouse button 0 into OnTap calls on the object under the pointer, found by
 * casting a ray from the main camera into the physics world.
 */
#include "platform/physics/tap_router.hpp"

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"

namespace engine {

void TapRouter::OnPointerEvents(Engine& engine) {
    Input* input = Input::Of(engine);
    if (!input || !input->GetMouseButtonDown(0)) return;
    PhysicsWorld* world = PhysicsWorld::Of(engine);
    Camera* camera = Camera::main(engine);
    if (!world || !camera) return;
    // Taps also come while the clock is stopped, when no step has taken the transforms.
    world->SyncTransforms();
    Ray ray = camera->ScreenPointToRay(input->mousePosition());
    RaycastHit hit;
    if (!world->Raycast(ray, hit, camera->farClipPlane - camera->nearClipPlane, kDefaultRaycastLayers)) return;
    GameObject& target = *hit.gameObject;
    const auto& list = target.components();
    const std::size_t count = list.size();
    // An OnTap handler may change the list: count leaves out components appended meanwhile, and
    // list.size() is read again in case it shrank.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->isActiveAndEnabled()) c->OnTap();
    }
}

}  // namespace engine
