#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine_module.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ray.hpp"
#include "platform/physics/layer_mask.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace engine {

class Collider;
class Engine;

// The physics world: takes part in each physics step (one step of fixedDeltaTime),
// keeps the rigid bodies and colliders of the scene, delivers their trigger and
// collision events after the step and answers queries.
//
// Colliders and bodies join when their components are created and leave when they are
// removed; while their object is inactive or the component disabled they are out of
// the world.
//
// Events: after each step, pairs that began touching get an enter, pairs still touching
// a stay (also while their bodies sleep), pairs that parted an exit; exits also come
// when one side is deactivated (at the next step) or removed (at once, to the other
// side). Each event goes to the enabled components of the collider's object and, when
// the collider belongs to a body on another object, of the body's object. Colliders and
// bodies themselves take no events, and pairs are only followed when one of the objects
// has a component that handles trigger or collision hooks.
//
// Queries see the world as of the last step, or of SyncTransforms; new colliders count
// at once. Directions need not be unit length; distances are along the normalised
// direction. A query does not hit colliders it starts inside.
class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Of(Engine& engine);

    // Acts on every body that uses gravity; a non-finite value is refused with an error.
    Vec3 gravity() const;
    bool SetGravity(Vec3 gravity);

    // Whether queries hit trigger colliders.
    bool queriesHitTriggers = true;

    // The nearest collider along the ray within maxDistance on the layers of the mask.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask layerMask = kDefaultRaycastLayers);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                 LayerMask layerMask = kDefaultRaycastLayers);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask layerMask = kDefaultRaycastLayers);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       LayerMask layerMask = kDefaultRaycastLayers);
    // Sweeps a sphere along the ray; hit.distance is how far its centre travelled.
    // Colliders the sphere overlaps at its start are not hit.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                    LayerMask layerMask = kDefaultRaycastLayers);
    // Whether a collider lies on the segment from start to end.
    bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask layerMask = kDefaultRaycastLayers);
    bool Linecast(Vec3 start, Vec3 end, LayerMask layerMask = kDefaultRaycastLayers);
    // The colliders that overlap a sphere, in no particular order.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask layerMask = kAllLayers);

    // Takes the transforms, active flags and fields of colliders and bodies now rather
    // than at the next step.
    void SyncTransforms();

    // What takes part now (after the last step or query).
    int bodyCount() const;
    int colliderCount() const;

    void OnPhysicsWorldStep(Engine& engine) override;
    void OnSceneUnloading(Engine& engine, Scene& scene) override;
    void OnSceneLoaded(Engine& engine, Scene& scene) override;
    void OnComponentCreated(Engine& engine, Component& component) override;
    void OnComponentRemoving(Engine& engine, Component& component) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
