#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {
class RigidBody;
}

namespace game {

class ScoreCounter;

// A butter pot: held at its start pose until a projectile knocks it, scores once when a
// stone reaches it, and can be hidden and put back.
class HitObject : public engine::Component {
public:
    bool collided = false;     // knocked: physics moves it
    bool ScoreUpdated = false; // scored; cleared by the HUD's restart
    engine::Ref<engine::GameObject> particles;  // burst template cloned when it scores
    int Score = 0;
    engine::Vec3 StartPos{0.0f};         // world position at the start
    engine::Quat rot{1, 0, 0, 0};        // rotation relative to the parent at the start
    engine::Ref<ScoreCounter> score;

    // Stops drawing the pot's mesh and those of its direct children.
    void DisableMesh();
    // Back to the start position, drawn again, no longer knocked.
    void ResetGame();

    static void Describe(engine::TypeBuilder<HitObject>& type);

    void OnStart() override;
    void OnPhysicsStep() override;
    // What OnPhysicsStep reads besides the pot: its transform and its body.
    void PrefetchSteps() const;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ShowMeshes(bool shown);
    engine::RigidBody* Body();

    engine::Ref<engine::RigidBody> body_;  // the pot's own body, looked up once
};

}  // namespace game
