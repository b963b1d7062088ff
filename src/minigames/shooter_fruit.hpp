#pragma once

#include "minigames/target.hpp"

namespace game {

// A fruit to shoot: it hangs still until hit, then falls and tumbles and bursts into
// particles. Belongs to the first-person game when FPS is set, else to the slingshot.
class ShooterFruit : public Target {
public:
    bool FPS = false;
    engine::Ref<engine::GameObject> Particles;  // template cloned at the fruit when hit

    static void Describe(engine::TypeBuilder<ShooterFruit>& type);

    void Reset() override;
    void Hit() override;

    void OnStart() override;
};

}  // namespace game
