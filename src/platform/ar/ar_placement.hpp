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
//
// With `findFloor` the surface is a simulated floor, the plane y = `floorHeight`, found
// in front of the viewer: detection waits until the ray from the main camera through
// the screen centre meets the floor within `maxDistance`, and `surfacePosition` follows
// that point while the player aims (`indicator`, when set, stands there). A tap places
// the model where the ray through the tapped point meets the floor; a tap that misses
// the floor (above the horizon, too far) places nothing. The placement node then also
// turns about the vertical so that its forward axis points away from the viewer: a
// model whose front faces its -z side faces the player.
class ARPlacement : public Component {
public:
    float detectionDelay = 1;  // negative: only Detect() detects
    bool placeOnTap = true;
    Ref<GameObject> placementNode;
    Vec3 surfacePosition{0.0f, 0.0f, 0.0f};
    ActionList onDetected;
    ActionList onSpawn;
    ActionList onPlaced;
    bool findFloor = false;
    float floorHeight = 0;
    float maxDistance = 100;
    Ref<GameObject> indicator;

    bool detected() const { return detected_; }
    bool placed() const { return placed_; }

    void Detect();   // no-op when a surface is already detected; with findFloor, starts looking
    void Place();    // detects first when needed; no-op when already placed
    void Rescan();

    // Where the ray from the main camera through a screen point meets the floor plane,
    // within maxDistance; false without a main camera or when it does not.
    bool FloorPoint(Vec2 screen, Vec3& point) const;

    static void Describe(TypeBuilder<ARPlacement>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    void ScheduleDetection();
    void Found();
    void ShowIndicator(bool shown);

    bool detected_ = false;
    bool placed_ = false;
    bool searching_ = false;  // findFloor: looking for the floor at the screen centre
};

}  // namespace engine
