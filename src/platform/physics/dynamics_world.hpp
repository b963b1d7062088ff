#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's world with its per-step work on sleeping bodies left out where it changes
// nothing that is read.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Bullet damps and predicts every dynamic body, asleep or not. A sleeping body has no
    // velocity (Bullet zeroes it at the step it falls asleep), so its prediction is its
    // pose again; the prediction is read only by bodies taking part in the step, and a
    // body woken during a step makes a fresh one before it moves.
    void predictUnconstraintMotion(btScalar timeStep) override;
};

}  // namespace engine
