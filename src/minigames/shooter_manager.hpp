#pragma once

#include "minigames/shooter.hpp"

namespace game {

// The slingshot: pressing anywhere but on the on-screen controls starts a pull,
// dragging shows the dotted flight path, releasing fires the bullet away from the pull,
// harder the longer the pull.
class ShooterManager : public Shooter {
public:
    engine::Ref<engine::GameObject> trajectoryPoint;  // template of one dot, at full strength
    engine::Ref<engine::GameObject> trajectory;       // parent of the dots; the path is in its space
    int resolution = 0;                               // number of dots
    engine::Vec2 trajectorySensitivity{0.0f};         // preview speed per pixel of pull
    engine::Vec2 maxPower{0.0f};                      // the largest pull counted, pixels
    float trajectoryLength = 0;                       // seconds of flight the path covers
    engine::Vec2 startPos{0.0f};                      // where the current pull began

    static void Describe(engine::TypeBuilder<ShooterManager>& type);

    using Shooter::Play;

protected:
    void Prepare() override;
    void Play() override;
    void ShootUpdate() override;

private:
    // Lays the dots out along the flight a pull to `pos` would give.
    void Drag(engine::Vec2 pos);
    // The pull from startPos to pos, clamped on each axis to maxPower.
    engine::Vec2 Pull(engine::Vec2 pos) const;

    bool dotsMade_ = false;
    // A press was seen in this run of the level: only then does a release fire, so the
    // tap that started the level is not taken for a pull.
    bool pressSeen_ = false;
    // The last press began over a UI element: its drag and release are not a pull.
    bool pressOnUI_ = false;
};

}  // namespace game
