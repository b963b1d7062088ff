// The world leaves out Bullet's work on sleeping bodies and on static and kinematic
// objects that sleep: every pose, velocity, activation and island mark must stay what
// stock Bullet gives, through bodies falling asleep, being woken, moved, added and
// removed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/dynamics_world.hpp"

namespace {

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    engine::DynamicsWorld* ours = nullptr;
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape plateShape{btVector3(1.5f, 0.2f, 1.5f)};
    btSphereShape ballShape{0.4f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> loose;  // triggers and static blocks

    explicit World(bool layers) {
        if (layers) {
            auto w = std::make_unique<engine::DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
            ours = w.get();
            world = std::move(w);
        } else {
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        }
        world->setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
        world->addCollisionObject(&ground);
        Sleep(ground);
    }
    ~World() {
        for (auto& o : loose)
            if (o->getWorldArrayIndex() >= 0) world->removeCollisionObject(o.get());
        for (auto& b : bodies)
            if (b->getWorldArrayIndex() >= 0) world->removeRigidBody(b.get());
        world->removeCollisionObject(&ground);
    }

    // As the physics world wakes and stills objects: through the world when it is ours.
    void Wake(btCollisionObject& o) { ours ? ours->Activate(o) : o.activate(true); }
    void Sleep(btCollisionObject& o) {
        ours ? ours->ForceActivation(o, ISLAND_SLEEPING) : o.forceActivationState(ISLAND_SLEEPING);
    }
    void Stir(btCollisionObject& o) {
        ours ? ours->ForceActivation(o, ACTIVE_TAG) : o.forceActivationState(ACTIVE_TAG);
    }

    btRigidBody& Add(btCollisionShape& shape, btVector3 at, float mass, float damping) {
        btVector3 inertia(0, 0, 0);
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_linearDamping = damping;
        info.m_angularDamping = damping;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
        return *bodies.back();
    }
    // A kinematic body as the physics world makes one: no mass, moved by its motion state.
    btRigidBody& AddKinematic(btCollisionShape& shape, btVector3 at) {
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), &shape);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& b = *bodies.back();
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world->addRigidBody(&b, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
        return b;
    }
    void MoveKinematic(btRigidBody& b, btVector3 to) {
        btTransform pose(btQuaternion::getIdentity(), to);
        b.getMotionState()->setWorldTransform(pose);
        b.setWorldTransform(pose);
        Wake(b);
        world->updateSingleAabb(&b);
    }
    // A static block or a trigger (static, or kinematic as a body's trigger is).
    btCollisionObject& AddLoose(btCollisionShape& shape, btVector3 at, int flags) {
        loose.push_back(std::make_unique<btCollisionObject>());
        btCollisionObject& o = *loose.back();
        o.setCollisionShape(&shape);
        o.getWorldTransform().setOrigin(at);
        o.setCollisionFlags(o.getCollisionFlags() | flags);
        world->addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        Sleep(o);
        return o;
    }
};

std::string Differs(const btCollisionObject& a, const btCollisionObject& b) {
    auto same = [](const btVector3& x, const btVector3& y) { return std::memcmp(&x, &y, 3 * sizeof(btScalar)) == 0; };
    const btTransform &ta = a.getWorldTransform(), &tb = b.getWorldTransform();
    for (int row = 0; row < 3; ++row)
        if (!same(ta.getBasis()[row], tb.getBasis()[row])) return "rotation";
    if (!same(ta.getOrigin(), tb.getOrigin())) return "position";
    if (a.getActivationState() != b.getActivationState()) return "activation";
    if (a.getIslandTag() != b.getIslandTag()) return "island";
    // Only the solver reads a companion id, and only whether it is below zero: Bullet sets
    // a static or kinematic object's to -2 at every step, the solver leaves -1 behind.
    const int ca = a.getCompanionId(), cb = b.getCompanionId();
    if (ca >= 0 || cb >= 0 ? ca != cb : false) return "companion";
    if (a.getHitFraction() != b.getHitFraction()) return "hit fraction";
    if (!same(a.getBroadphaseHandle()->m_aabbMin, b.getBroadphaseHandle()->m_aabbMin) ||
        !same(a.getBroadphaseHandle()->m_aabbMax, b.getBroadphaseHandle()->m_aabbMax))
        return "bounding box";
    const btRigidBody *ra = btRigidBody::upcast(&a), *rb = btRigidBody::upcast(&b);
    if (ra && rb) {
        if (!same(ra->getLinearVelocity(), rb->getLinearVelocity())) return "velocity";
        if (!same(ra->getAngularVelocity(), rb->getAngularVelocity())) return "angular velocity";
        if (!same(ra->getInterpolationLinearVelocity(), rb->getInterpolationLinearVelocity()))
            return "kinematic velocity";
    }
    return "";
}

// Steps both worlds and compares every object after each step.
void StepBoth(World& stock, World& ours, int step) {
    stock.world->stepSimulation(0.02f, 0);
    ours.world->stepSimulation(0.02f, 0);
    const btCollisionObjectArray& a = stock.world->getCollisionObjectArray();
    const btCollisionObjectArray& b = ours.world->getCollisionObjectArray();
    ASSERT_EQ(a.size(), b.size()) << "at step " << step;
    for (int i = 0; i < a.size(); ++i) {
        const std::string what = Differs(*a[i], *b[i]);
        ASSERT_EQ(what, "") << "object " << i << " at step " << step;
    }
}

// Boxes dropped into stacks and rows come to rest and fall asleep; a ball dropped on one
// stack, a push given to a sleeping box and a damped box nudged awake wake them again.
TEST(DynamicsWorldTest, SleepingBodiesStepAsInStockBullet) {
    World stock(false), ours(true);
    for (World* w : {&stock, &ours}) {
        for (int i = 0; i < 6; ++i) {
            w->Add(w->boxShape, btVector3(1.5f * i, 0.6f, 0), 1, 0.1f);
            w->Add(w->boxShape, btVector3(1.5f * i + 0.1f, 1.8f, 0.05f), 1, 0.1f);
        }
        w->Add(w->boxShape, btVector3(0, 0.7f, 4), 2, 0.3f);
    }
    const int ball = static_cast<int>(stock.bodies.size()), pushed = 2, damped = ball - 1;
    int asleepBefore = 0, awakeAfter = 0;
    for (int step = 0; step < 700; ++step) {
        if (step == 300) {
            for (World* w : {&stock, &ours}) {
                for (auto& b : w->bodies) asleepBefore += b->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
                w->Add(w->ballShape, btVector3(1.5f * 4, 4, 0), 3, 0.1f).setLinearVelocity(btVector3(0, -2, 0));
            }
        }
        if (step == 320) {
            for (World* w : {&stock, &ours}) {
                w->Wake(*w->bodies[pushed]);
                w->bodies[pushed]->setLinearVelocity(btVector3(0, 0, 3));
                w->Wake(*w->bodies[damped]);
                w->bodies[damped]->setAngularVelocity(btVector3(0, 5, 0));
            }
        }
        if (step == 330)
            for (auto& b : ours.bodies) awakeAfter += b->isActive() ? 1 : 0;
        StepBoth(stock, ours, step);
        if (HasFatalFailure()) return;
    }
    // The scenario did put bodies to sleep and wake them.
    EXPECT_EQ(asleepBefore, 2 * ball);  // every body, in both worlds
    EXPECT_GE(awakeAfter, 4);
    EXPECT_NE(ours.bodies[pushed]->getWorldTransform().getOrigin().z(), 0);
}

// Kinematic plates carrying boxes and moved now and then, static blocks, triggers woken
// for a step and stilled again, and objects taken out and put in while others sleep.
TEST(DynamicsWorldTest, StaticAndKinematicObjectsStepAsInStockBullet) {
    World stock(false), ours(true);
    for (World* w : {&stock, &ours}) {
        for (int i = 0; i < 4; ++i) {
            w->AddKinematic(w->plateShape, btVector3(4.0f * i, 1, 0));
            w->Add(w->boxShape, btVector3(4.0f * i, 1.8f, 0), 1, 0.05f);
            w->AddLoose(w->boxShape, btVector3(4.0f * i, 0.5f, 5), btCollisionObject::CF_STATIC_OBJECT);
            w->AddLoose(w->ballShape, btVector3(4.0f * i, 1, -4),
                        btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        w->Add(w->ballShape, btVector3(0, 3, 5), 1, 0);  // falls on a static block
    }
    int kinematicMoves = 0, wokenByPlate = 0;
    for (int step = 0; step < 600; ++step) {
        for (World* w : {&stock, &ours}) {
            if (step % 150 == 100) {
                // A plate lifts its sleeping box; another one waits.
                btRigidBody& plate = *w->bodies[static_cast<std::size_t>(2 * ((step / 150) % 4))];
                w->MoveKinematic(plate, plate.getWorldTransform().getOrigin() + btVector3(0, 0.05f, 0.02f));
                if (w == &ours) ++kinematicMoves;
            }
            if (step % 40 == 10) w->Stir(*w->loose[static_cast<std::size_t>((step / 40) % w->loose.size())]);
            if (step % 40 == 11) w->Sleep(*w->loose[static_cast<std::size_t>((step / 40) % w->loose.size())]);
            if (step == 250) {
                w->world->removeCollisionObject(w->loose[1].get());  // a trigger out of the middle
                w->world->removeRigidBody(w->bodies[2].get());       // a plate, its box to fall
            }
            if (step == 300) {
                w->AddKinematic(w->plateShape, btVector3(20, 1, 0));
                w->Add(w->boxShape, btVector3(20, 2.5f, 0), 1, 0);
                w->AddLoose(w->ballShape, btVector3(20, 1, 5), btCollisionObject::CF_STATIC_OBJECT);
            }
        }
        if (step == 101) wokenByPlate = ours.bodies[1]->isActive() ? 1 : 0;
        StepBoth(stock, ours, step);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(kinematicMoves, 2);
    EXPECT_EQ(wokenByPlate, 1);  // the moved plate woke the box it carries
}

}  // namespace

// The bytes are read eight at a time: every marked byte is found, in order, whatever its
// place in a word and whatever the length of the tail.
TEST(DynamicsWorldTest, MarkedBytesAreFoundAtEveryPlaceOfAWord) {
    for (std::size_t n = 0; n <= 19; ++n) {
        for (std::size_t at = 0; at < n; ++at) {
            std::vector<std::uint8_t> kinds(n, 2);  // marked only by the other bit
            kinds[at] = 3;
            if (at + 9 < n) kinds[at + 9] = 1;
            std::vector<int> expected;
            for (std::size_t i = 0; i < n; ++i)
                if (kinds[i] & 1) expected.push_back(static_cast<int>(i));
            std::vector<int> found;
            engine::ForEachMarked(kinds, 1, [&](int i, std::uint8_t kind) {
                EXPECT_EQ(kind, kinds[static_cast<std::size_t>(i)]);
                found.push_back(i);
            });
            EXPECT_EQ(found, expected) << "length " << n << ", marked at " << at;
        }
    }
}
