#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/scenefile/action_list.hpp"

namespace engine {

// Simulated surface placement for augmented-reality scenes. There is no camera feed:
// a surface is "detected" `detectionDelay` seconds (scaled time) after the start step,
// or when Detect is called, and it lies at `surfacePosition`. Then a tap (the primary
// pointer going down) or a call to Place places the model:
//   1. the placement node (`placementNode`, or this object when empty) moves to
//      `surfacePosition` in world space;
//   2. `onSpawn` runs; an entry without an "arg" whose operation takes an object gets
//      the placement node, so a scene binds it to an operation such as Spawn(GameObject*);
//   3. `onPlaced` runs.
// `onDetected` runs once per detection. Rescan forgets the surface and the placement
// and starts detecting again. Placing happens once until a rescan.
class ARPlacement : public Component {
public:
    float detectionDelay = 1;  // negative: only Detect() detects
    bool placeOnTap = true;
    Ref<GameObject> placementNode;
    Vec3 surfacePosition{0.0f, 0.0f, 0.0f};
    ActionList onDetected;
    ActionList onSpawn;
    ActionList onPlaced;

    bool detected() const { return detected_; }
    bool placed() const { return placed_; }

    void Detect();   // no-op when a surface is already detected
    void Place();    // detects first when needed; no-op when already placed
    void Rescan();

    void OnStart() override;
    void OnFrame() override;

private:
    friend void RegisterPlacementTypes();
    void ScheduleDetection();

    bool detected_ = false;
    bool placed_ = false;
};

// Registers ARPlacement with the type registry, every field included.
void RegisterPlacementTypes();

}  // namespace engine
