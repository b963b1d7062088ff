#pragma once

#include "platform/core/math.hpp"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

// The result of a ray, sphere or line query. Pointers are valid until objects change;
// do not keep them across frames.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;  // along the query's direction from its origin
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;    // the collider's body, or nullptr when static
    GameObject* gameObject = nullptr;  // the collider's object
};

}  // namespace engine
