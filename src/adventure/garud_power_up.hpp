#pragma once

#include <optional>

#include "platform/core/component.hpp"

namespace game {

// Counts the pots broken while no flight is on and, once the count reaches
// RequiredScore, places a Garuda star 20 units off the player and shows the prompt.
class GarudPowerUp : public engine::Component {
public:
    engine::Ref<engine::GameObject> GarudVahanaStar;  // the star template
    engine::Ref<engine::GameObject> Player;
    int RequiredScore = 0;
    engine::Ref<engine::GameObject> CollectText;  // the pick-up prompt

    // Where a star goes for a player at `player`: 20 units along x and z, at height 5.
    static engine::Vec3 StarPosition(engine::Vec3 player) { return {player.x + 20, 5, player.z + 20}; }
    // How far above the ground under it a star stands at least (its looks reach about
    // as far), so that rising ground, a hill or the village's rim, does not bury it.
    static constexpr float kStarClearance = 2;
    // Where the star goes: StarPosition, unless no ground lies under it (past the edge of
    // the village, where the player cannot follow); then the first of the spots 20 units
    // back along x, along z, or both, that has ground under it. With ground under none of
    // them, StarPosition. The spot is lifted when the ground under it comes within
    // kStarClearance of it; the ground is the lowest solid surface under the spot, so a
    // roof or a crown above it does not lift the star out of reach.
    engine::Vec3 StarSpot(engine::Vec3 player);

    // The process-wide count of pots broken while no flight was on.
    int ActivationScore() const;
    void SetActivationScore(int count);

    // Shows the prompt, places a star and starts the count again.
    void InstantiatePowerUp();

    static void Describe(engine::TypeBuilder<GarudPowerUp>& type);

    void OnPhysicsStep() override;

private:
    // The height of the lowest solid surface under `spot`, if there is one.
    std::optional<float> GroundUnder(engine::Vec3 spot);
};

}  // namespace game
