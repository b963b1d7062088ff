#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

class PhysicsWorld;
struct BodyFields;

// How AddForce and AddTorque change a body's motion.
//   Force           velocity change = force x step / mass, over the next step
//   Acceleration    velocity change = acceleration x step, over the next step (mass ignored)
//   Impulse         velocity change = impulse / mass, at once
//   VelocityChange  velocity change = the value, at once (mass ignored)
// Torques work the same with the inertia tensor in place of the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Makes its object move under physics. The colliders on the object and below it (up to
// the next body) make its shape; its centre of mass is the middle of those shapes.
//
// The fields are read at each physics step and written back after it: set velocity to
// change the motion, isKinematic to switch modes. A dynamic body writes its pose to the
// transform after each step, and writing the transform teleports it. A kinematic body
// is moved only by its transform (or MovePosition and MoveRotation, which move it so it
// pushes what it meets); gravity, forces and contacts leave it alone.
//
// Bad values (mass at or below 0, a non-finite velocity or drag below 0) are refused at
// the next step with an error naming the object; the previous value stays. Like
// colliders, a body's own event hooks are not called.
//
// Bodies at rest fall asleep; a force, a velocity change, a teleport, WakeUp or a
// change near them wakes them.
class RigidBody : public Component {
public:
    float mass = 1;
    // Linear and angular damping: each step scales the velocity by 1 / (1 + drag x step)
    // before forces act.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 velocity{0.0f};         // metres per second, world axes
    Vec3 angularVelocity{0.0f};  // radians per second about world axes
    // Rotation and motion along world axes that the body does not take.
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

private:
    // Next to the fields above: the world compares them, and this, as one block of bytes
    // with what it last took (see BodyFields).
    bool stirred_ = false;  // a force, wake or move asked since the last step

public:
    void SetKinematic(bool kinematic) { isKinematic = kinematic; }

    // Forces in world axes, or in the body's own axes for the relative forms. Kinematic
    // bodies ignore them; a non-finite value is refused with a logged error.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force at the centre of mass plus its torque about it.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);

    // Moves a kinematic body at the next step with the speed that takes it there; for a
    // dynamic body it is a teleport.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    // The velocity of a world point moving with the body.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    // Principal moments of inertia (kg m^2) along the body's axes; zero until the body
    // has taken part in a step.
    Vec3 inertiaTensor() const;

    bool IsSleeping() const { return sleeping_; }
    void WakeUp() { wakeRequested_ = stirred_ = true; }

    static void Describe(TypeBuilder<RigidBody>& type);

private:
    friend class PhysicsWorld;
    friend struct BodyFields;
    float EffectiveMass() const;
    Vec3 AngularFactor() const;
    Vec3 LinearFactor() const;
    Vec3 InverseInertiaWorld(Vec3 torque) const;  // I^-1 torque in world axes
    bool RefuseNonFinite(const char* what, Vec3 v) const;

    // Continuous forces waiting for the next step.
    Vec3 force_{0.0f}, acceleration_{0.0f}, torque_{0.0f}, angularAcceleration_{0.0f};
    // Torque impulses given before the inertia was known.
    Vec3 pendingAngularImpulse_{0.0f};
    // What the world last accepted.
    float acceptedMass_ = 1;
    Vec3 syncedVelocity_{0.0f}, syncedAngularVelocity_{0.0f};
    // Filled by the world.
    Vec3 inverseInertia_{0.0f};
    Vec3 centerOfMass_{0.0f};  // in the object's axes, from its origin
    bool inertiaKnown_ = false;
    bool sleeping_ = false;
    bool wakeRequested_ = false;
    bool moveRequested_ = false;
    void* slot_ = nullptr;  // the world's record of this body
};

}  // namespace engine
