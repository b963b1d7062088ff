/*
 * Picks the main camera and converts points between world, viewport and screen space. The
 * conversions share TanHalfFov, Near and Far, which replace unusable lens values on each call, so
 * they do not depend on the corrections OnCreate makes to the fields. Screen points become
 * viewport points by dividing by the pixel size, and rays are built from viewport points placed on
 * the near plane.
 */
#include "platform/core/camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"

namespace engine {

namespace {

constexpr float kMinFov = 1e-3f;
constexpr float kMaxFov = 179.0f;
constexpr float kMinNear = 1e-4f;

bool Finite(float v) { return std::isfinite(v); }

// Keeps a division by a depth of zero finite, with the depth's sign.
float SafeDepth(float z) {
    constexpr float kTiny = 1e-12f;
    if (std::abs(z) >= kTiny) return z;
    return std::signbit(z) ? -kTiny : kTiny;
}

}  // namespace

Camera* Camera::main(Engine& engine) {
    // Few cameras: the scene keeps them, so this is no walk over the scene.
    Camera* found = nullptr;
    for (Camera* c : engine.scene().cameras()) {
        if (!c->isActiveAndEnabled() || !c->gameObject().CompareTag("MainCamera")) continue;
        if (!found) {
            found = c;
        } else if (&c->gameObject() == &found->gameObject()) {
            // The same object: its component order decides.
            for (Component* o : c->gameObject().GetComponents<Component>()) {
                // Whichever of the two cameras turns up first wins: meeting found keeps it,
                // meeting c replaces it.
                if (o == found) break;
                if (o == c) {
                    found = c;
                    break;
                }
            }
        } else if (Scene::InSceneOrder(c->gameObject(), found->gameObject())) {
            found = c;
        }
    }
    return found;
}

int Camera::pixelWidth() const {
    const Screen* s = Screen::Of(engine());
    return s ? s->width() : Screen::kDefaultWidth;
}

int Camera::pixelHeight() const {
    const Screen* s = Screen::Of(engine());
    return s ? s->height() : Screen::kDefaultHeight;
}

void Camera::OnCreate() {
    auto refuse = [&](const std::string& what) {
        engine().log().Error("object '" + gameObject().path() + "': Camera " + what);
    };
    // The finite test is needed because NaN fails every comparison and would pass the range
    // checks.
    if (!Finite(fieldOfView) || fieldOfView <= 0 || fieldOfView >= 180) {
        refuse("fieldOfView " + std::to_string(fieldOfView) + " must be between 0 and 180 degrees; using 60");
        fieldOfView = 60;
    }
    if (!Finite(nearClipPlane) || nearClipPlane <= 0) {
        refuse("nearClipPlane " + std::to_string(nearClipPlane) + " must be above 0; using 0.3");
        nearClipPlane = 0.3f;
    }
    // Comes after the near plane's correction, since both the test and the fallback use it. With
    // near 800 and far 500, far becomes 1600; with near 0.3 it becomes 1000.
    if (!Finite(farClipPlane) || farClipPlane <= nearClipPlane) {
        refuse("farClipPlane " + std::to_string(farClipPlane) + " must be beyond the near plane; using " +
               std::to_string(std::max(1000.0f, nearClipPlane * 2)));
        farClipPlane = std::max(1000.0f, nearClipPlane * 2);
    }
}

// The clamp keeps the tangent positive and finite, as callers divide by it: 60 degrees gives about
// 0.577, and 180 is treated as 179.
float Camera::TanHalfFov() const {
    float fov = Finite(fieldOfView) ? std::clamp(fieldOfView, kMinFov, kMaxFov) : 60.0f;
    return std::tan(glm::radians(fov) * 0.5f);
}

float Camera::Near() const { return Finite(nearClipPlane) ? std::max(nearClipPlane, kMinNear) : 0.3f; }

// The result is beyond Near() even when the field is not, so the projection's depth range is never
// empty.
float Camera::Far() const {
    float n = Near();
    return Finite(farClipPlane) && farClipPlane > n ? farClipPlane : n * 2 + 1000;
}

// Works in camera space, where z is the depth along the view. With a 90 degree view and aspect 1,
// a point at x 2, depth 4 lands at viewport x 0.75. Behind the camera z is negative, which mirrors
// x and y, so callers must check its sign.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 c = glm::inverse(t.rotation()) * (world - t.position());
    float tanHalf = TanHalfFov();
    float z = SafeDepth(c.z);
    return Vec3(0.5f + 0.5f * c.x / (z * tanHalf * aspect()), 0.5f + 0.5f * c.y / (z * tanHalf), c.z);
}

// Undoes WorldToViewportPoint; v.z is depth along the view axis, not distance from the camera. At
// depth 0 every point collapses onto the camera's position.
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    const Transform& t = transform();
    float tanHalf = TanHalfFov();
    Vec3 c((2 * v.x - 1) * v.z * tanHalf * aspect(), (2 * v.y - 1) * v.z * tanHalf, v.z);
    return t.position() + t.rotation() * c;
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    return Vec3(s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return Vec3(v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z);
}

// Near() is above zero, so the two points differ and the direction has a length. The ray starts on
// the near plane, not at the camera.
Ray Camera::ViewportPointToRay(Vec3 v) const {
    Vec3 onNear = ViewportToWorldPoint(Vec3(v.x, v.y, Near()));
    return Ray(onNear, onNear - transform().position());
}

Ray Camera::ScreenPointToRay(Vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

// Unit scale keeps a scaled camera object from distorting the view, in line with the point
// conversions.
Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return glm::inverse(TRS(t.position(), t.rotation(), Vec3(1.0f)));
}

// The angle is rebuilt from TanHalfFov so that rendering uses the same clamped view as the point
// conversions. The matrix is left-handed with depth from -1 to 1.
Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(2 * std::atan(TanHalfFov()), aspect(), Near(), Far());
}

}  // namespace engine
