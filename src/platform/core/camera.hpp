#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ray.hpp"

namespace engine {

class Engine;

// A perspective camera looking along its object's +z axis, with +x to the right and +y
// up (left-handed). Screen points are pixels from the bottom-left corner; viewport
// points run 0..1 the same way. In both, z is the distance along the camera's forward
// axis in world units.
class Camera : public Component {
public:
    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first active, enabled camera tagged "MainCamera" in scene order, or nullptr.
    static Camera* main(Engine& engine);

    // The screen the camera draws to (1080 x 1920 when the engine has no Screen).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
    Vec3 ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    // Rays start on the near plane and point away from the camera through the point;
    // the point's z is ignored.
    Ray ViewportPointToRay(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const { return ScreenPointToRay(Vec3(screen, 0.0f)); }

    // World to camera space (+z forward, left-handed), and camera space to OpenGL clip space.
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // Refuses a field of view outside (0, 180), a near plane at or below 0 and a far plane
    // at or before the near plane: logs an error naming the object and restores defaults.

    static void Describe(TypeBuilder<Camera>& type);

    void OnCreate() override;

private:
    // The lens values in use; out-of-range fields are clamped here so conversions stay finite.
    float TanHalfFov() const;
    float Near() const;
    float Far() const;
};

}  // namespace engine
