// The world as a module: bodies and colliders join and leave, each step runs.
#include <algorithm>

#include "platform/physics/physics_world_impl.hpp"
#include "platform/physics/value_text.hpp"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Engine& engine) { return engine.module<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

bool PhysicsWorld::SetGravity(Vec3 g) {
    if (!IsFinite(g)) {
        impl_->engine->log().Error("physics: gravity " + ValueText(g) + " is not finite; kept " +
                                   ValueText(impl_->gravity));
        return false;
    }
    impl_->gravity = g;
    // Bullet's own setter reaches awake bodies and knows nothing of useGravity, so the loop after
    // it sets dynamic bodies by their own flag, sleeping ones included.
    impl_->world.setGravity(Bt(g));
    for (auto& b : impl_->bodies) {
        if (!b->inWorld || b->kinematic) continue;
        b->body->setGravity(b->gravity ? Bt(g) : btVector3(0, 0, 0));
        if (b->gravity) {
            impl_->world.Activate(*b->body);
            impl_->List(*b);
        }
    }
    return true;
}

// Puts moved transforms into Bullet without a step, so that queries find them; velocities and
// gathered forces wait for PreStep.
void PhysicsWorld::SyncTransforms() {
    impl_->Resolve();
    Impl::SortByIndex(impl_->stepBodies);
    for (BodySlot* b : impl_->stepBodies)
        if (b->inWorld) impl_->SyncBodyPose(*b);
}

// Counts by the state of the last resolve, so a body enabled since then is not yet included.
int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const auto& s : impl_->colliders) n += s->placed ? 1 : 0;
    return n;
}

void PhysicsWorld::OnPhysicsWorldStep(Engine& engine) {
    const float dt = engine.time().fixedDeltaTime();
    impl_->PreStep(dt);
    // With 0 as the substep limit Bullet takes dt as a single step instead of cutting time by a
    // fixed step of its own.
    impl_->world.stepSimulation(dt, 0);
    // Loose colliders go back to sleep right after the step that needed them awake. Contacts are
    // gathered once poses and velocities are read back, and Deliver is last, so what it calls
    // meets a finished step.
    impl_->SleepLoose();
    impl_->PostStep();
    impl_->GatherContacts();
    impl_->tracker.Deliver();
}

// Lets go of the components while they can still be reached. The unloading flag then keeps
// OnComponentRemoving from counting contactTakers, which ClearAll has set to 0, below zero.
void PhysicsWorld::OnSceneUnloading(Engine&, Scene&) {
    impl_->ClearAll(true);
    impl_->scanned = false;
    impl_->unloading = true;
}

void PhysicsWorld::OnSceneLoaded(Engine&, Scene&) {
    // No scan is due after a load, since components come in through OnComponentCreated.
    impl_->scanned = true;
    impl_->unloading = false;
}

void PhysicsWorld::OnComponentCreated(Engine&, Component& component) { impl_->Register(component); }

void PhysicsWorld::OnComponentRemoving(Engine&, Component& component) {
    if (auto* c = component.As<Collider>()) impl_->RemoveCollider(*c);
    else if (auto* rb = component.As<RigidBody>()) impl_->RemoveBody(*rb);
    else if (component.takesContacts()) {
        // Not while a scene goes: the count started again with the world's clearing.
        if (!impl_->unloading) --impl_->contactTakers;
        impl_->ListenersChanged(component.gameObject());
    }
}

void PhysicsWorld::Impl::Error(const GameObject& o, const std::string& text) {
    engine->log().Error("object '" + o.path() + "': " + text);
}

void PhysicsWorld::Impl::Register(Component& c) {
    if (auto* collider = c.As<Collider>()) AddCollider(*collider);
    else if (auto* rb = c.As<RigidBody>()) AddBody(*rb);
    else if (c.takesContacts()) {
        ++contactTakers;
        ListenersChanged(c.gameObject());
    }
}

bool PhysicsWorld::Impl::IsPhysics(const Component& c) {
    return c.As<Collider>() || c.As<RigidBody>();
}

bool PhysicsWorld::Impl::HasListener(const GameObject& o) {
    for (const auto& c : o.components())
        if (!c->isRemoved() && c->takesContacts() && !IsPhysics(*c)) return true;
    return false;
}

// Keeps the answer until ListenersChanged drops it, because GatherContacts asks over and over. A
// listener counts on the collider's own object or on its body's; the second look is skipped when
// both are the same object.
bool PhysicsWorld::Impl::Listens(ColliderSlot& s) {
    if (!s.listensKnown) {
        const GameObject& own = s.collider->gameObject();
        s.listens = HasListener(own) || (s.rb && &s.rb->gameObject() != &own && HasListener(s.rb->gameObject()));
        s.listensKnown = true;
    }
    return s.listens;
}

// Drops the kept answers on both sides of that rule: for the colliders on this object and, if it
// holds a body, for the body's parts wherever they sit.
void PhysicsWorld::Impl::ListenersChanged(const GameObject& o) {
    BodySlot* body = nullptr;
    for (const auto& c : o.components()) {
        if (auto* collider = c->As<Collider>(); collider && collider->slot_)
            SlotOf(*collider)->listensKnown = false;
        else if (auto* rb = c->As<RigidBody>(); rb && rb->slot_)
            body = SlotOf(*rb);
    }
    if (body)
        for (ColliderSlot* s : body->parts) s->listensKnown = false;
}

// Gives a collider its slot; a second call does nothing, which Scan relies on. The slot stays at
// its place on the heap, so pointers to it survive the move into colliders. colliderFields grows
// along with colliders, so one index serves both.
void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->id = nextId++;
    slot->index = colliders.size();
    if (std::string problem = c.ShapeProblem(); !problem.empty()) {
        Error(c.gameObject(), std::string(c.typeName()) + " " + problem + "; using the default shape");
        ColliderShape fallback;
        // The kind stays and the dimensions take their defaults, which gives ResolveCollider a
        // shape to fall back on after a later bad edit.
        fallback.kind = c.shape().kind;
        c.RestoreShape(fallback);
    }
    slot->shape = c.shape();
    c.slot_ = slot.get();
    c.transform().Watch();
    colliderFields.emplace_back();
    Touch(*slot);
    colliders.push_back(std::move(slot));
    structureDirty = true;
}

void PhysicsWorld::Impl::AddBody(RigidBody& rb) {
    if (rb.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rb = &rb;
    slot->id = nextId++;
    slot->index = bodies.size();
    slot->mass = rb.acceptedMass_;
    slot->drag = 0;
    slot->angularDrag = 0.05f;
    AcceptFields(*slot);
    slot->kinematic = rb.isKinematic;
    slot->gravity = rb.useGravity;
    slot->linearFactor = rb.LinearFactor();
    slot->angularFactor = rb.AngularFactor();
    // Replaced before the first step, as a NaN velocity handed to Bullet would spread into the
    // pose.
    if (!IsFinite(rb.velocity)) {
        Error(rb.gameObject(), "RigidBody velocity " + ValueText(rb.velocity) + " is not finite; using (0, 0, 0)");
        rb.velocity = Vec3(0.0f);
    }
    if (!IsFinite(rb.angularVelocity)) {
        Error(rb.gameObject(), "RigidBody angularVelocity " + ValueText(rb.angularVelocity) +
                                   " is not finite; using (0, 0, 0)");
        rb.angularVelocity = Vec3(0.0f);
    }
    rb.slot_ = slot.get();
    rb.transform().Watch();
    bodyFields.emplace_back();
    List(*slot);
    bodies.push_back(std::move(slot));
    structureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderSlot* s = SlotOf(c);
    if (!s) return;
    tracker.Drop(c);
    Unplace(*s);
    if (s->touched) std::erase(touchedColliders, s);
    Unwatch(c.transform());
    c.slot_ = nullptr;
    // The last entry fills the gap, so that the snapshots stay parallel to colliders: with 5 of
    // them, removing index 1 moves entry 4 there.
    colliderFields[s->index] = std::move(colliderFields.back());
    colliderFields.pop_back();
    EraseSlot(colliders, *s);
    structureDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& rb) {
    BodySlot* b = SlotOf(rb);
    if (!b) return;
    tracker.ForgetBody(rb);
    DetachBody(*b);
    // Its colliders find their place again: on a body above, or static.
    while (!b->parts.empty()) {
        ColliderSlot& s = *b->parts.back();
        Unplace(s);
        Touch(s);
    }
    // Both lists hold bare pointers that must not outlive the slot; the flags spare a search when
    // the body is in neither.
    if (b->listed) std::erase(stepBodies, b);
    if (b->dirtyListed) std::erase(dirtyBodies, b);
    Unwatch(rb.transform());
    rb.slot_ = nullptr;
    bodyFields[b->index] = bodyFields.back();
    bodyFields.pop_back();
    EraseSlot(bodies, *b);
    structureDirty = true;
}

// Takes in components that exist before the world starts to follow the scene. Colliders and bodies
// that already have a slot are passed over, but contact takers have no such mark, so their count
// has to start again from 0.
void PhysicsWorld::Impl::Scan() {
    scanned = true;
    contactTakers = 0;  // counted again from what is there
    engine->scene().ForEachObject([&](GameObject& o) {
        for (const auto& c : o.components())
            if (c->wasCreated() && !c->isRemoved()) Register(*c);
    });
}

// Empties the world in one go. touchComponents says whether the components may still be written
// to; with false their slot pointers and watches stay as they are. The lists of bare pointers are
// cleared before the slots they point to are freed.
void PhysicsWorld::Impl::ClearAll(bool touchComponents) {
    tracker.Clear();
    wokenLoose.clear();
    if (touchComponents)
        for (Transform* t : moved) t->TakeChange();
    moved.clear();
    touchedColliders.clear();
    stepBodies.clear();
    dirtyBodies.clear();
    bodyFields.clear();
    colliderFields.clear();
    contactTakers = 0;
    for (auto& s : colliders) {
        // Bullet's world holds a bare pointer to the object, so the object leaves it before its
        // slot is destroyed.
        if (s->object) world.removeCollisionObject(s->object.get());
        if (touchComponents) {
            s->collider->slot_ = nullptr;
            s->collider->placed_ = false;
            s->collider->attached_ = nullptr;
            s->collider->transform().Unwatch();
        }
    }
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        if (touchComponents) {
            b->rb->slot_ = nullptr;
            b->rb->transform().Unwatch();
        }
    }
    // Bodies hold compounds that point at collider shapes: bodies go first.
    bodies.clear();
    colliders.clear();
    structureDirty = false;
}

}  // namespace engine
