/*
 * Ties the names used for rigid bodies and colliders in stored data to the members they stand for.
 * One function fills the global type registry: it takes each type in turn and chains its fields,
 * and for a body two operations as well. The names are plain strings, so renaming a member does
 * not change them, while changing a string changes what the registry answers to.
 */
#include "platform/physics/physics_types.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    // Velocities are registered along with the settings, but the gathered forces and the sleep
    // state are not.
    r.Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("velocity", &RigidBody::velocity)
        .Field("angularVelocity", &RigidBody::angularVelocity)
        .Field("freezeRotationX", &RigidBody::freezeRotationX)
        .Field("freezeRotationY", &RigidBody::freezeRotationY)
        .Field("freezeRotationZ", &RigidBody::freezeRotationZ)
        .Field("freezePositionX", &RigidBody::freezePositionX)
        .Field("freezePositionY", &RigidBody::freezePositionY)
        .Field("freezePositionZ", &RigidBody::freezePositionZ)
        .Op("SetKinematic", &RigidBody::SetKinematic)
        .Op("WakeUp", &RigidBody::WakeUp);
    // The shapes below name Collider as their base, so isTrigger and center are listed once, here.
    r.Register<Collider>("Collider").Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
    r.Register<BoxCollider, Collider>("BoxCollider").Field("size", &BoxCollider::size);
    r.Register<SphereCollider, Collider>("SphereCollider").Field("radius", &SphereCollider::radius);
    r.Register<CapsuleCollider, Collider>("CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    r.Register<MeshCollider, Collider>("MeshCollider")
        .Field("mesh", &MeshCollider::mesh)
        .Field("convex", &MeshCollider::convex);
}

}  // namespace engine
