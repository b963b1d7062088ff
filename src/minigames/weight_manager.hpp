#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "viz/game.hpp"

namespace game {

class Weight;
class WeightLevel;

// The weight balance: one pan of a pair of scales holds weights, the player puts loose
// weights on the other; the beam tilts by the difference and the level is won when both
// pans hold the same. Weights glide to their places and the beam turns smoothly.
class WeightManager : public Game {
public:
    float moveSpeed = 0;            // local units per second of a gliding weight
    float rotateSpeed = 0;          // share per second of what is left of a turn
    float balanceRotateAmount = 0;  // steepness of the tilt per unit of weight
    std::vector<engine::Ref<WeightLevel>> wLevels;
    engine::Ref<WeightLevel> currentWLevel;

    static void Describe(engine::TypeBuilder<WeightManager>& type);

    using Game::Play;

    // What the player has put on the empty pan; writing it tilts the beam and tests the win.
    float currentWeight() const { return currentWeight_; }
    void SetCurrentWeight(float value);

    void PlaceWeight(Weight* weight);
    void RemoveWeight(Weight* weight);
    // Re-attaches the weight to the pan and glides it to a random spot on it. With other
    // weights of its level there, of a few random spots it takes the one closest to them
    // that stands clear beside them as the camera sees them (or else the roomiest).
    void Place(Weight* weight, engine::Transform* pan);

    // The timed glide and turn; a new one on an object replaces the one still running.
    void StartMove(engine::GameObject& obj, engine::Vec3 position);
    void StartRotate(engine::GameObject& obj, engine::Quat rotation);

protected:
    void Init() override;
    void Play() override;

private:
    engine::Routine Move(engine::Ref<engine::GameObject> obj, engine::Vec3 position);
    engine::Routine Rotate(engine::Ref<engine::GameObject> obj, engine::Quat rotation);
    // Takes a weight back to its home place without changing the count.
    void SendHome(Weight& weight);
    // A random spot on the pan (local units) for `weight`; see Place.
    engine::Vec3 FreeSpot(const Weight& weight, const engine::Transform& pan);

    float currentWeight_ = 0;
    std::unordered_map<const engine::GameObject*, engine::RoutineHandle> moves_;
    std::unordered_map<const engine::GameObject*, engine::RoutineHandle> turns_;
    // Where each weight on a pan lands (it may still be gliding there).
    std::unordered_map<const engine::GameObject*, engine::Vec3> spots_;
};

}  // namespace game
