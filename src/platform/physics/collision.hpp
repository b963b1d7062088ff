#pragma once

#include <vector>

#include "platform/core/math.hpp"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};        // unit, from the other collider toward this one
    float separation = 0;     // distance between the surfaces; negative when they overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision event tells one side about the other. Pointers are valid during the
// event only; keep a Ref to hold on to anything.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    RigidBody* rigidbody = nullptr;    // the other collider's body, or nullptr when static
    std::vector<ContactPoint> contacts;  // empty on exit
    // The velocity of the other side relative to this one where they touch, taken before
    // the step resolved the contact.
    Vec3 relativeVelocity{0.0f};
    // The impulse the step applied to this side to resolve the contact.
    Vec3 impulse{0.0f};

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
