// The world leaves out Bullet's work on sleeping bodies: every pose and velocity must stay
// what stock Bullet gives, through bodies falling asleep and being woken again.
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
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape ballShape{0.4f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit World(bool ours) {
        if (ours)
            world = std::make_unique<engine::DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
        world->addCollisionObject(&ground);
    }
    ~World() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(&ground);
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
};

bool SameBits(const btRigidBody& a, const btRigidBody& b) {
    auto same = [](const btVector3& x, const btVector3& y) { return std::memcmp(&x, &y, 3 * sizeof(btScalar)) == 0; };
    const btTransform &ta = a.getWorldTransform(), &tb = b.getWorldTransform();
    for (int row = 0; row < 3; ++row)
        if (!same(ta.getBasis()[row], tb.getBasis()[row])) return false;
    return same(ta.getOrigin(), tb.getOrigin()) && same(a.getLinearVelocity(), b.getLinearVelocity()) &&
           same(a.getAngularVelocity(), b.getAngularVelocity()) &&
           a.getActivationState() == b.getActivationState();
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
                w->bodies[pushed]->activate(true);
                w->bodies[pushed]->setLinearVelocity(btVector3(0, 0, 3));
                w->bodies[damped]->activate(true);
                w->bodies[damped]->setAngularVelocity(btVector3(0, 5, 0));
            }
        }
        if (step == 330)
            for (auto& b : ours.bodies) awakeAfter += b->isActive() ? 1 : 0;
        stock.world->stepSimulation(0.02f, 0);
        ours.world->stepSimulation(0.02f, 0);
        ASSERT_EQ(stock.bodies.size(), ours.bodies.size());
        for (std::size_t i = 0; i < stock.bodies.size(); ++i)
            ASSERT_TRUE(SameBits(*stock.bodies[i], *ours.bodies[i])) << "body " << i << " at step " << step;
    }
    // The scenario did put bodies to sleep and wake them.
    EXPECT_EQ(asleepBefore, 2 * ball);  // every body, in both worlds
    EXPECT_GE(awakeAfter, 4);
    EXPECT_NE(ours.bodies[pushed]->getWorldTransform().getOrigin().z(), 0);
}

}  // namespace
