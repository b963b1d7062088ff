/*
 * Sets up one pair of scales and works out how far its beam tilts. OnStart sums the present
 * weights, puts them on the full pan and turns the beam for an empty second pan; later the manager
 * calls RotateBalance with each new count.
 */
#include "minigames/weight_level.hpp"

#include <cmath>

#include "minigames/weight.hpp"
#include "minigames/weight_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(WeightLevel, Level, "WeightLevel");

void WeightLevel::Describe(engine::TypeBuilder<WeightLevel>& type) {
    type.Field("presentWeights", &WeightLevel::presentWeights)
        .Field("balanceRotater", &WeightLevel::balanceRotater)
        .Field("fullPan", &WeightLevel::fullPan)
        .Field("emptyPan", &WeightLevel::emptyPan)
        .Field("rotateAxis", &WeightLevel::rotateAxis)
        .Field("totalWeight", &WeightLevel::totalWeight)
        .Field("rotateAmount", &WeightLevel::rotateAmount)
        .Field("manager", &WeightLevel::manager)
        .Op("RotateBalance", &WeightLevel::RotateBalance);
}

void WeightLevel::OnStart() {
    WeightManager* found = scene().FindFirst<WeightManager>();
    manager = found ? found->refAs<WeightManager>() : engine::Ref<WeightManager>();
    // A NaN length fails every comparison, so isfinite has to catch it.
    if (glm::length(rotateAxis) <= 0 || !std::isfinite(glm::length(rotateAxis)))
        engine().log().Error("WeightLevel " + std::to_string(number) + " on '" + gameObject().path() +
                             "': rotateAxis has no direction; the beam stays level");
    totalWeight = 0;
    engine::GameObject* pan = fullPan.get();
    for (const auto& o : presentWeights) {
        Weight* w = o.get() ? o.get()->GetComponent<Weight>() : nullptr;
        if (!w) {
            engine().log().Error("WeightLevel " + std::to_string(number) + " on '" + gameObject().path() +
                                 "': a present weight " + (o.get() ? "'" + o.get()->path() + "' carries no Weight"
                                                                   : "is missing"));
            continue;
        }
        // The weight counts even without a manager or pan to place it with.
        totalWeight += w->weight;
        if (found && pan) found->Place(w, &pan->transform());
    }
    RotateBalance(0);
}

// The arctangent keeps the tilt under 90 degrees however large the difference. With totalWeight 5,
// weight 3 and rotateAmount 0.1 it is atan(0.2), about 11.3 degrees; equal weights give 0, a level
// beam.
engine::Quat WeightLevel::BalanceRotation(float weight) const {
    const float length = glm::length(rotateAxis);
    // Written as a negation so that NaN also ends here, before the division by length.
    if (!(length > 0) || !std::isfinite(length)) return engine::Quat(1, 0, 0, 0);
    const float radians = std::atan((totalWeight - weight) * rotateAmount);
    return engine::Euler(rotateAxis / length * (radians * 57.29578f));
}

void WeightLevel::RotateBalance(float weight) {
    engine::GameObject* beam = balanceRotater.get();
    if (!beam) return;
    const engine::Quat target = BalanceRotation(weight);
    // The manager turns the beam over several frames; without one it jumps to the target.
    if (WeightManager* m = manager.get()) m->StartRotate(*beam, target);
    else beam->transform().SetLocalRotation(target);
}

}  // namespace game
