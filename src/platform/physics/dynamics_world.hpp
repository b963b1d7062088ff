#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

// Bullet's world with its per-step work on sleeping bodies left out where it changes
// nothing that is read, and without a visit to every static and kinematic object in
// each step.
//
// Bullet's step looks at every object several times (to save kinematic motion, to
// update bounding boxes, and twice to build islands), though a static or kinematic
// object that is not a listed rigid body changes its activation only when it is told
// to. This world keeps one byte an object, in Bullet's own order, saying what such an
// object is and whether it is awake, and visits only the rest and the awake ones. So
// static and kinematic objects must be woken and put to sleep through Activate and
// ForceActivation, and their collision flags must not change while they are in the
// world.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);

    // btCollisionObject::activate(true) and forceActivationState, followed.
    void Activate(btCollisionObject& o);
    void ForceActivation(btCollisionObject& o, int state);

    void addCollisionObject(btCollisionObject* o, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* o) override;

    void updateAabbs() override;

protected:
    // Bullet damps and predicts every dynamic body, asleep or not. A sleeping body has no
    // velocity (Bullet zeroes it at the step it falls asleep), so its prediction is its
    // pose again; the prediction is read only by bodies taking part in the step, and a
    // body woken during a step makes a fresh one before it moves.
    void predictUnconstraintMotion(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;

private:
    class Islands;

    enum Kind : std::uint8_t {
        kVisited = 1,       // a dynamic object or a listed body: looked at as Bullet does
        kActive = 2,        // awake (isActive), for the others
        kNotSleeping = 4,   // not ISLAND_SLEEPING, for the others
        kKinematicBody = 8  // a kinematic rigid body, for the others
    };
    static std::uint8_t KindOf(btCollisionObject& o);
    int IndexOf(const btCollisionObject& o) const;  // its place in the world, or -1
    const std::vector<std::uint8_t>& Kinds();        // the bytes, in step with the objects
    void Follow(btCollisionObject& o);
    void Take(std::size_t index);  // the byte of the object there, and what Bullet gives it
    void Forget(int index);
    // Looks at every object again; only when the bytes and the objects disagree in number.
    void Refollow();

    std::vector<std::uint8_t> kinds_;  // by world array index
};

// Calls visit(index, byte) for each byte, in order, that has a bit of `mask`. Most
// objects of a large world are asleep, so the bytes are read eight at a time.
template <class Visit>
void ForEachMarked(const std::vector<std::uint8_t>& kinds, std::uint8_t mask, Visit visit) {
    const std::size_t n = kinds.size();
    const std::uint64_t wide = 0x0101010101010101ull * mask;
    std::size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, kinds.data() + i, 8);
            if (!(word & wide)) {
                i += 8;
                continue;
            }
        }
        const std::size_t end = i + 8 < n ? i + 8 : n;
        for (; i < end; ++i)
            if (kinds[i] & mask) visit(static_cast<int>(i), kinds[i]);
    }
}

}  // namespace engine
