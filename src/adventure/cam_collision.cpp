#include "adventure/cam_collision.hpp"

#include <algorithm>

#include "adventure/third_person_camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(CamCollision, engine::Component, "CamCollision");

void CamCollision::Describe(engine::TypeBuilder<CamCollision>& type) {
    type.Field("Camera", &CamCollision::Camera)
        .Field("maxDistanceCam", &CamCollision::maxDistanceCam)
        .Field("mask", &CamCollision::mask)
        .Field("radius", &CamCollision::radius)
        .Field("RayLength", &CamCollision::RayLength);
}

void CamCollision::OnFrame() {
    GameObject* rigObject = Camera.get();
    ThirdPersonCamera* rig = rigObject ? rigObject->GetComponent<ThirdPersonCamera>() : nullptr;
    if (!rig) return;
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    const Vec3 from = transform().position();
    const Vec3 toward = rigObject->transform().position() - from;
    const auto layers = static_cast<LayerMask>(mask);
    RaycastHit hit;
    // A radius of 0 or less sweeps a plain ray.
    const bool blocked = world && (radius > 0 ? world->SphereCast(from, radius, toward, hit, RayLength, layers)
                                              : world->Raycast(from, toward, hit, RayLength, layers));
    // A sphere stops where it first touches, its radius off the surface: the camera goes
    // there rather than onto the surface, so its near plane stays out of the wall. A ray
    // stops on the surface itself.
    if (!blocked) rig->dstFromTarget = maxDistanceCam;
    else rig->dstFromTarget = radius > 0 ? std::max(0.0f, hit.distance) : glm::length(hit.point - from);
}

}  // namespace game
