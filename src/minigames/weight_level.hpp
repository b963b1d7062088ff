#pragma once

#include <vector>

#include "platform/core/math.hpp"
#include "viz/level.hpp"

namespace game {

class WeightManager;

// A level of the weight balance: the scales it is played on and the weights that stand
// on the full pan from the start.
class WeightLevel : public Level {
public:
    std::vector<engine::Ref<engine::GameObject>> presentWeights;  // each carries a Weight
    engine::Ref<engine::GameObject> balanceRotater;               // the beam
    engine::Ref<engine::GameObject> fullPan;
    engine::Ref<engine::GameObject> emptyPan;
    engine::Vec3 rotateAxis{0, 0, 1};  // the tilt axis in the beam's parent space
    float totalWeight = 0;             // of presentWeights; summed before the first frame
    float rotateAmount = 0;            // from the game's balanceRotateAmount
    engine::Ref<WeightManager> manager;

    static void Describe(engine::TypeBuilder<WeightLevel>& type);

    // Turns the beam to the tilt for `weight` on the empty pan.
    void RotateBalance(float weight);
    // The beam's target rotation for `weight` on the empty pan.
    engine::Quat BalanceRotation(float weight) const;

    void OnStart() override;
};

}  // namespace game
