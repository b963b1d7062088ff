/*
 * Pins a pot to its start pose on each physics step until collided is set, and pays out its score
 * on the first trigger contact with an object tagged Stone. OnStart records the pose and the
 * counter that the other callbacks rely on, so it has to run before them. Two flags carry the
 * state: collided releases the pot to physics, and ScoreUpdated blocks a second payout. ResetGame
 * clears just collided, so a restored pot scores again only once ScoreUpdated is cleared
 * elsewhere.
 */
#include "adventure/hit_object.hpp"

#include "adventure/power_up_flags.hpp"
#include "adventure/score_counter.hpp"
#include "adventure/tagged.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(HitObject, engine::Component, "HitObject");

void HitObject::Describe(engine::TypeBuilder<HitObject>& type) {
    type.Field("collided", &HitObject::collided)
        .Field("ScoreUpdated", &HitObject::ScoreUpdated)
        .Field("particles", &HitObject::particles)
        .Field("Score", &HitObject::Score)
        .Field("StartPos", &HitObject::StartPos)
        .Field("rot", &HitObject::rot)
        .Field("score", &HitObject::score)
        .Op("DisableMesh", &HitObject::DisableMesh)
        .Op("ResetGame", &HitObject::ResetGame);
}

void HitObject::OnStart() {
    StartPos = transform().position();
    rot = transform().localRotation();
    ScoreCounter* counter = scene().FindFirst<ScoreCounter>();
    score = counter ? counter->refAs<ScoreCounter>() : Ref<ScoreCounter>();
}

// The lookup is repeated for as long as the object has no body, so callers must handle null.
RigidBody* HitObject::Body() {
    if (RigidBody* body = body_.get()) return body;
    RigidBody* body = GetComponent<RigidBody>();
    if (body) body_ = body->refAs<RigidBody>();
    return body;
}

// Gives the cache hints and changes no state. It touches the first two 64-byte blocks of the
// transform and, once Body() has stored a body, that body's flags.
void HitObject::PrefetchSteps() const {
    if (collided) return;
    const auto* t = reinterpret_cast<const char*>(&gameObject().transform());
    __builtin_prefetch(t);
    __builtin_prefetch(t + 64);
    if (const RigidBody* body = body_.identity()) {
        __builtin_prefetch(&body->isKinematic);
        __builtin_prefetch(body_.aliveFlag().get());
    }
}

void HitObject::OnPhysicsStep() {
    if (collided) return;
    // Held where it started; written only when it moved, so a standing pot costs its
    // body nothing.
    Transform& t = transform();
    if (t.position() != StartPos || t.rotation() != rot) t.SetPositionAndRotation(StartPos, rot);
    // The flags too are written only when they differ: a body left as it was stays out
    // of the physics world's look for changes.
    if (RigidBody* body = Body()) {
        if (!body->isKinematic) body->isKinematic = true;
        if (body->useGravity) body->useGravity = false;
    }
}

void HitObject::OnTriggerEnter(Collider& other) {
    // A second stone, or the same one entering again, stops here, so burst, pot count and score
    // are applied once.
    if (ScoreUpdated || !TaggedObject(other, "Stone")) return;
    if (RigidBody* body = Body()) body->useGravity = true;
    if (const GameObject* burst = particles.get())
        Instantiate(*burst, transform().position(), transform().rotation());
    PowerUpFlags& flags = PowerUpFlags::Of(engine());
    // Pots scored while the power-up is active leave activationScore unchanged.
    if (!flags.activated) ++flags.activationScore;
    ScoreCounter* counter = score.get();
    if (counter) ++counter->CollectedPots;
    ScoreUpdated = true;
    if (counter) counter->Score += Score;
}

// Switches the renderers and not the object, so a hidden pot still gets its physics steps.
void HitObject::ShowMeshes(bool shown) {
    if (auto* own = GetComponent<MeshRenderer>()) own->enabled = shown;
    for (Transform* child : transform().children())
        if (auto* renderer = child->gameObject().GetComponent<MeshRenderer>()) renderer->enabled = shown;
}

void HitObject::DisableMesh() { ShowMeshes(false); }

void HitObject::ResetGame() {
    // A pot put back stays in sight: a hiding still pending from its knock is dropped.
    CancelScheduled("DisableMesh");
    transform().SetPosition(StartPos);
    ShowMeshes(true);
    // From here the next OnPhysicsStep holds the pot again and makes its body kinematic with
    // gravity off.
    collided = false;
}

}  // namespace game
