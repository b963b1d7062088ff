#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace game {

class WeightManager;

// A weight of the weight balance. A clickable one lies beside the scales and goes onto
// the empty pan and back when tapped; the others stand on the full pan.
class Weight : public engine::Component {
public:
    float weight = 0;
    bool clickable = false;
    engine::Vec3 initPos{0.0f};
    engine::Quat initRot{1, 0, 0, 0};
    engine::Ref<engine::GameObject> initParent;
    engine::Ref<WeightManager> manager;

    static void Describe(engine::TypeBuilder<Weight>& type);

    // On a pan. Writing it moves a clickable weight onto the empty pan or back home.
    bool placed() const { return placed_; }
    void SetPlaced(bool value);
    // Only the flag, for a weight sent home without changing the count.
    void MarkPlaced(bool value) { placed_ = value; }

    void OnStart() override;
    void OnTap() override;

private:
    bool placed_ = false;
};

}  // namespace game
