/*
 * Keeps one byte for each collision object, at the object's index in Bullet's array, so that
 * several passes of a step can skip the objects that need no work. Adding an object or changing
 * its activation through this class ends in Follow, which reads the object again; removing one
 * ends in Forget, which repeats Bullet's own reordering. The island, bounding box and kinematic
 * passes fetch the bytes through Kinds, which rebuilds them when their number is off, and walk
 * them with ForEachMarked.
 */
#include "platform/physics/dynamics_world.hpp"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

namespace engine {

// Bullet's island building, visiting only the objects that can be in an island. The rest
// keep what Bullet gives them at every step (no island, companion -2, hit fraction 1),
// set once when they join the world.
class DynamicsWorld::Islands : public btSimulationIslandManager {
public:
    explicit Islands(DynamicsWorld& world) : world_(&world) {}

    // Numbers the movable objects in array order and uses the numbers as union-find elements: for
    // static, dynamic, static, dynamic the tags are 0 and 1, and two elements are made.
    // storeIslandActivationState must count the same objects in the same order to find their
    // elements again.
    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        ForEachMarked(world_->Kinds(), kVisited, [&](int i, std::uint8_t) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        });
        // The count is known only after the walk, and findUnions needs the elements to exist
        // because it joins them by tag.
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld* colWorld) override {
        const btCollisionObjectArray& objects = colWorld->getCollisionObjectArray();
        int index = 0;
        ForEachMarked(world_->Kinds(), kVisited, [&](int i, std::uint8_t) {
            btCollisionObject* o = objects[i];
            if (!o->isStaticOrKinematicObject()) {
                o->setIslandTag(getUnionFind().find(index));
                // The size field now carries the object's array index; Bullet's island building
                // reads it to get from a sorted element back to its object.
                getUnionFind().getElement(index).m_sz = i;
                o->setCompanionId(-1);
                ++index;
            } else {
                // A listed kinematic body comes here. updateActivationState set its companion to
                // -1, so these values must be put back in each step.
                o->setIslandTag(-1);
                o->setCompanionId(-2);
            }
        });
    }

private:
    DynamicsWorld* world_;
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base made its own island manager, which it frees as this one.
    m_islandManager->~btSimulationIslandManager();
    // Bullet builds the manager by placement new in aligned memory, hence the explicit destructor
    // call, and the same allocator for the replacement.
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(Islands), 16)) Islands(*this);
}

// kVisited is returned alone, so passes must ask such an object for its live state. For the others
// the byte is a snapshot.
std::uint8_t DynamicsWorld::KindOf(btCollisionObject& o) {
    const btRigidBody* body = btRigidBody::upcast(&o);
    // Bullet lists a body that is not static, and steps it and may put it to sleep.
    if ((body && !body->isStaticObject()) || !o.isStaticOrKinematicObject()) return kVisited;
    std::uint8_t kind = 0;
    if (o.isActive()) kind |= kActive;
    if (o.getActivationState() != ISLAND_SLEEPING) kind |= kNotSleeping;
    // A kinematic body of mass 0 also has Bullet's static flag and so gets this far. Asleep its
    // byte is 8, active it is 2 + 4 + 8 = 14.
    if (body && body->isKinematicObject()) kind |= kKinematicBody;
    return kind;
}

// The pointer comparison matters because the stored index could belong to another world's array.
int DynamicsWorld::IndexOf(const btCollisionObject& o) const {
    const int i = o.getWorldArrayIndex();
    return i >= 0 && i < m_collisionObjects.size() && m_collisionObjects[i] == &o ? i : -1;
}

const std::vector<std::uint8_t>& DynamicsWorld::Kinds() {
    if (kinds_.size() != static_cast<std::size_t>(m_collisionObjects.size())) Refollow();
    return kinds_;
}

void DynamicsWorld::Follow(btCollisionObject& o) {
    const int i = IndexOf(o);
    if (i < 0) return;
    const auto n = static_cast<std::size_t>(m_collisionObjects.size());
    // The usual addition: with 5 objects, 4 bytes and i = 4, one byte is appended as a
    // placeholder, which Take overwrites.
    if (kinds_.size() + 1 == n && static_cast<std::size_t>(i) == n - 1) kinds_.push_back(kVisited);
    else if (kinds_.size() != n) Refollow();
    Take(static_cast<std::size_t>(i));
}

void DynamicsWorld::Take(std::size_t i) {
    btCollisionObject& o = *m_collisionObjects[static_cast<int>(i)];
    const std::uint8_t kind = KindOf(o);
    // The island passes skip these objects, so stale values would stay if they were not set here.
    if (!(kind & kVisited)) {
        o.setIslandTag(-1);
        o.setCompanionId(-2);
        o.setHitFraction(1);
    }
    kinds_[i] = kind;
}

void DynamicsWorld::Refollow() {
    kinds_.resize(static_cast<std::size_t>(m_collisionObjects.size()));
    for (std::size_t i = 0; i < kinds_.size(); ++i) Take(i);
}

void DynamicsWorld::Forget(int index) {
    // As Bullet removes an object: the last one takes its place.
    if (kinds_.size() != static_cast<std::size_t>(m_collisionObjects.size()) + 1) {
        Refollow();
        return;
    }
    // Removing index 1 from A, B, C, D leaves A, D, C.
    kinds_[static_cast<std::size_t>(index)] = kinds_.back();
    kinds_.pop_back();
}

void DynamicsWorld::Activate(btCollisionObject& o) {
    // Without the true, Bullet ignores the call for static and kinematic objects.
    o.activate(true);
    Follow(o);
}

void DynamicsWorld::ForceActivation(btCollisionObject& o, int state) {
    o.forceActivationState(state);
    Follow(o);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    Follow(*o);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    Follow(*body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Follow(*body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    // Read before the removal, because Bullet resets the object's index there.
    const int index = IndexOf(*body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    if (index >= 0) Forget(index);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
    if (btRigidBody* body = btRigidBody::upcast(o)) {
        removeRigidBody(body);
        return;
    }
    const int index = IndexOf(*o);
    btCollisionWorld::removeCollisionObject(o);
    if (index >= 0) Forget(index);
}

void DynamicsWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    ForEachMarked(Kinds(), kActive | kVisited, [&](int i, std::uint8_t kind) {
        // The byte of a visited object does not say whether it is awake, so the object itself is
        // asked.
        if (kind & kActive || m_collisionObjects[i]->isActive()) updateSingleAabb(m_collisionObjects[i]);
    });
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // kNotSleeping rather than kActive, so that a body with its simulation disabled is still
    // saved, as the test for visited bodies below allows too.
    ForEachMarked(Kinds(), kVisited | kNotSleeping, [&](int i, std::uint8_t kind) {
        if (kind & kVisited) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        } else if (kind & kKinematicBody) {
            if (btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i])) body->saveKinematicState(timeStep);
        }
    });
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
        // Damping comes first so that the prediction uses the damped velocity.
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

}  // namespace engine
