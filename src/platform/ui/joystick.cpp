/*
 * Turns pointer positions or scripted holds into one stored deflection and moves the handle to
 * match. Pointer events pass through Follow and scripted holds go straight in, but both end in
 * SetDeflection, which limits the value before storing it. At most one source drives the stick at
 * a time, tracked by tracking_, holding_ and pointer_.
 */
#include "platform/ui/joystick.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Joystick, Component, "Joystick");

void Joystick::Describe(TypeBuilder<Joystick>& type) {
    type.Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("snapX", &Joystick::snapX)
        .Field("snapY", &Joystick::snapY)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Op("Release", &Joystick::Release);
}

namespace {
// Angle in degrees between a non-zero vector and +y.
float AngleFromUp(Vec2 v) {
    // Rounding can push the ratio just past 1, where acos would give NaN.
    float c = Clamp(v.y / glm::length(v), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}
}  // namespace

GameObject& Joystick::Background() const {
    GameObject* b = background.get();
    return b ? *b : gameObject();
}

void Joystick::OnCreate() {
    if (!(handleRange > 0) || !std::isfinite(handleRange))
        engine().log().Error("stick '" + gameObject().path() + "': handleRange " + std::to_string(handleRange) +
                             " must be a number above 0; the handle stays at the centre");
    // The stick works from the centres of its parts.
    if (GameObject& b = Background(); b.rect) b.rect->pivot = Vec2(0.5f, 0.5f);
    // With anchors and pivot centred, anchoredPosition is the offset from the centre, which
    // PlaceHandle relies on.
    if (GameObject* h = handle.get(); h && h->rect) {
        h->rect->anchorMin = h->rect->anchorMax = h->rect->pivot = Vec2(0.5f, 0.5f);
        h->rect->anchoredPosition = Vec2(0, 0);
    }
}

float Joystick::Snap(float value, AxisOptions axis) const {
    // Also keeps a zero vector from reaching AngleFromUp, which divides by the length.
    if (value == 0) return 0;
    if (axisOptions == AxisOptions::Both) {
        // For (0.8, 0.6) the angle is about 53 degrees, so both axes read 1. For (0.1, 0.9) it is
        // about 6 degrees, so Horizontal reads 0 and Vertical 1.
        float angle = AngleFromUp(input_);
        if (axis == AxisOptions::Horizontal) {
            if (angle < 22.5f || angle > 157.5f) return 0;
        } else if (angle > 67.5f && angle < 112.5f) {
            return 0;
        }
    }
    return value > 0 ? 1.0f : -1.0f;
}

float Joystick::Horizontal() const { return snapX ? Snap(input_.x, AxisOptions::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY ? Snap(input_.y, AxisOptions::Vertical) : input_.y; }

void Joystick::SetDeflection(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = Vec2(0, 0);
    // Disallowed axes are dropped before measuring, so sideways movement cannot lift a vertical
    // stick out of its dead zone.
    if (axisOptions == AxisOptions::Horizontal) v.y = 0;
    if (axisOptions == AxisOptions::Vertical) v.x = 0;
    float length = glm::length(v);
    // Values past the dead zone are not rescaled. (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length <= std::abs(deadZone)) v = Vec2(0, 0);
    else if (length > 1) v /= length;
    input_ = v;
    PlaceHandle();
}

void Joystick::PlaceHandle() {
    GameObject* h = handle.get();
    GameObject& b = Background();
    if (!h || !h->rect || !b.rect) return;
    UiSystem* ui = UiSystem::Of(engine());
    if (!ui) return;
    auto rect = ui->layout().LocalRect(engine(), b);
    if (!rect) return;
    // A negative or NaN handleRange counts as 0 here.
    h->rect->anchoredPosition = input_ * (rect->size() * 0.5f) * std::max(0.0f, handleRange);
}

void Joystick::Follow(Vec2 screen) {
    UiSystem* ui = UiSystem::Of(engine());
    if (!ui) return;
    auto area = ui->layout().ScreenRect(engine(), Background());
    if (!area) return;
    Vec2 radius = area->size() * 0.5f;
    // A background without size would mean dividing by zero.
    if (!(radius.x > 0 && radius.y > 0)) return SetDeflection(Vec2(0, 0));
    // With a half width of 100 pixels, a pointer 50 to the right of the centre gives x = 0.5.
    SetDeflection((screen - area->centre()) / radius);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (holding_) return;
    // An up missed while the stick was off leaves a press that no pointer holds.
    if (tracking_ && e.pointerId != pointer_ && StillHeld()) return;
    tracking_ = true;
    pointer_ = e.pointerId;
    // OnPress may move the background, so it has to run before Follow measures from its centre.
    OnPress(e.position);
    Follow(e.position);
}

bool Joystick::StillHeld() const {
    const UiSystem* ui = UiSystem::Of(engine());
    return ui && ui->IsHolding(pointer_, gameObject());
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
    if (tracking_ && e.pointerId == pointer_) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (tracking_ && e.pointerId == pointer_) End();
}

void Joystick::Hold(Vec2 deflection) {
    bool wasActive = isActive();
    // The pointer's later drag and up events are then ignored.
    tracking_ = false;
    holding_ = true;
    if (!wasActive) OnHold();
    SetDeflection(deflection);
}

void Joystick::Release() {
    if (isActive()) End();
}

void Joystick::End() {
    // Cleared first, so isActive() is already false when OnLetGo runs.
    tracking_ = holding_ = false;
    SetDeflection(Vec2(0, 0));
    OnLetGo();
}

}  // namespace engine
