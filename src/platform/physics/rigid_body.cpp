/*
 * Takes the forces, impulses and moves asked of a body between physics steps. Continuous requests
 * add up in private accumulators for the next step, while impulses and velocity changes alter the
 * public velocities at once. An accepted request also raises stirred_, which marks the body as
 * touched since the last step. The pose is not stored here but read from and written to the
 * transform.
 */
#include "platform/physics/rigid_body.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/physics/value_text.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(RigidBody, Component, "RigidBody");

void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
    type.Field("mass", &RigidBody::mass)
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
}

// The public mass can hold anything between steps, so a bad value falls back to the last accepted
// one: with mass 0 and acceptedMass_ 2, an impulse of 4 changes the velocity by 2 instead of
// dividing by zero.
float RigidBody::EffectiveMass() const { return std::isfinite(mass) && mass > 0 ? mass : acceptedMass_; }

// A multiplier that drops the frozen axes: with only freezeRotationY set, (3, 4, 5) becomes (3, 0,
// 5).
Vec3 RigidBody::AngularFactor() const {
    return Vec3(freezeRotationX ? 0.0f : 1.0f, freezeRotationY ? 0.0f : 1.0f, freezeRotationZ ? 0.0f : 1.0f);
}

Vec3 RigidBody::LinearFactor() const {
    return Vec3(freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f, freezePositionZ ? 0.0f : 1.0f);
}

// The inverse inertia is per axis only in the body's own axes, so the torque is turned into them
// by the transpose (a rotation's inverse), scaled, and turned back.
Vec3 RigidBody::InverseInertiaWorld(Vec3 torque) const {
    glm::mat3 r = glm::mat3_cast(transform().rotation());
    return r * (inverseInertia_ * (glm::transpose(r) * torque));
}

// True tells the caller to drop the input; a NaN added to a velocity or accumulator would stay in
// every later sum.
bool RigidBody::RefuseNonFinite(const char* what, Vec3 v) const {
    if (IsFinite(v)) return false;
    engine().log().Error("object '" + gameObject().path() + "': RigidBody." + what + " got " + ValueText(v) +
                         ", which is not finite; ignored");
    return true;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
    if (RefuseNonFinite("AddForce", force) || isKinematic) return;
    stirred_ = true;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        // This reaches velocity at once, so frozen axes are masked here; the accumulating modes
        // store the full vector.
        case ForceMode::Impulse: velocity += force / EffectiveMass() * LinearFactor(); break;
        case ForceMode::VelocityChange: velocity += force * LinearFactor(); break;
    }
}

void RigidBody::AddRelativeForce(Vec3 force, ForceMode mode) {
    if (RefuseNonFinite("AddRelativeForce", force)) return;
    AddForce(transform().rotation() * force, mode);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
    if (RefuseNonFinite("AddTorque", torque) || isKinematic) return;
    stirred_ = true;
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse:
            // Until the inertia is known the change in spin cannot be worked out, so the impulse
            // is kept for later.
            if (inertiaKnown_) angularVelocity += InverseInertiaWorld(torque) * AngularFactor();
            else pendingAngularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange: angularVelocity += torque * AngularFactor(); break;
    }
}

void RigidBody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
    if (RefuseNonFinite("AddRelativeTorque", torque)) return;
    AddTorque(transform().rotation() * torque, mode);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    // Both inputs are checked first, so a bad position cannot leave the force applied without its
    // torque.
    if (RefuseNonFinite("AddForceAtPosition", force) || RefuseNonFinite("AddForceAtPosition", position)) return;
    AddForce(force, mode);
    // The lever arm starts at the centre of mass: a force (0, 10, 0) applied 2 along x from it
    // gives the torque (0, 0, 20).
    AddTorque(glm::cross(position - worldCenterOfMass(), force), mode);
}

void RigidBody::MovePosition(Vec3 p) {
    if (RefuseNonFinite("MovePosition", p)) return;
    transform().SetPosition(p);
    moveRequested_ = stirred_ = true;
}

void RigidBody::MoveRotation(Quat q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        glm::length(q) < 1e-6f) {
        engine().log().Error("object '" + gameObject().path() + "': RigidBody.MoveRotation got a rotation that is "
                             "not finite or has no length; ignored");
        return;
    }
    transform().SetRotation(q);
    moveRequested_ = stirred_ = true;
}

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }

Vec3 RigidBody::worldCenterOfMass() const { return transform().position() + transform().rotation() * centerOfMass_; }

Vec3 RigidBody::GetPointVelocity(Vec3 worldPoint) const {
    // Spin adds to the linear velocity: at (0, 0, 2) radians per second, a point 3 along x from
    // the centre of mass gains (0, 6, 0).
    return velocity + glm::cross(angularVelocity, worldPoint - worldCenterOfMass());
}

Vec3 RigidBody::inertiaTensor() const {
    if (!inertiaKnown_) return Vec3(0.0f);
    Vec3 out(0.0f);
    for (int i = 0; i < 3; ++i) out[i] = inverseInertia_[i] > 0 ? 1 / inverseInertia_[i] : 0;
    return out;
}

}  // namespace engine
