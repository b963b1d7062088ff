#pragma once

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace game {

class GarudVahana;
class ScoreCounter;

// The price of the Garuda ride: it becomes available once the score reaches GarudPrice,
// and the score pays for it while a ride is on.
class PowerUpManager : public engine::Component {
public:
    engine::Ref<GarudVahana> garud;
    engine::Ref<ScoreCounter> score;
    int GarudPrice = 0;
    int garudaTime = 0;  // seconds a ride lasts

    // Pays for a ride and holds the next one back for garudaTime + 10 seconds.
    void GarudaManager();

    static void Describe(engine::TypeBuilder<PowerUpManager>& type);

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    engine::Routine EndPowerUp();
};

}  // namespace game
