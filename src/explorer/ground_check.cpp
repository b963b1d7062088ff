/*
 * Keeps a grounded flag up to date with one short downward ray per late frame, and builds the
 * child object the ray starts from. Readers such as the jump see the result of the last test, not
 * a fresh one.
 */
#include "explorer/ground_check.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(GroundCheck, engine::Component, "GroundCheck");

void GroundCheck::Describe(engine::TypeBuilder<GroundCheck>& type) {
    type.Field("maxGroundDistance", &GroundCheck::maxGroundDistance)
        .Field("isGrounded", &GroundCheck::isGrounded);
}

GroundCheck& GroundCheck::Create(GameObject& parent) {
    Scene& scene = parent.scene();
    // The child must be of the same kind as its parent, template or scene object.
    GameObject& o = parent.isTemplate() ? scene.CreateTemplateObject("Ground check")
                                        : scene.CreateDetached("Ground check");
    o.transform().SetParent(&parent.transform(), true);
    // Set after parenting, since the value is relative to the parent. In an unscaled parent the
    // 0.3 ray thus reaches 0.29 below its origin.
    o.transform().SetLocalPosition(Vec3(0.0f, 0.01f, 0.0f));
    GroundCheck& check = o.AddComponent<GroundCheck>();
    check.maxGroundDistance = 0.3f;
    return check;
}

GroundCheck& GroundCheck::Create(Transform& parent) { return Create(parent.gameObject()); }

void GroundCheck::Test() {
    // Without a physics world the flag becomes false.
    PhysicsWorld* world = PhysicsWorld::Of(engine());
    isGrounded = world && world->Raycast(transform().position(), Vec3(0.0f, -1.0f, 0.0f), maxGroundDistance,
                                         kDefaultRaycastLayers);
}

void GroundCheck::OnLateFrame() { Test(); }

}  // namespace game
