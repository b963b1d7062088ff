#pragma once

#include <span>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace engine {

enum class AxisOptions { Both, Horizontal, Vertical };
inline std::span<const char* const> EnumNames(AxisOptions) {
    static constexpr const char* names[] = {"Both", "Horizontal", "Vertical"};
    return names;
}

// An on-screen stick, worked by a pointer pressed on its object's rectangle (its area)
// and dragged. The deflection is the pointer's offset from the background's centre over
// the background's half size: it is limited to the allowed axes, zero inside the dead
// zone and at most 1 long. The handle follows it, handleRange times the background's
// half size away from the centre.
//
// With snapX / snapY, Horizontal and Vertical read -1, 0 or 1: with both axes allowed, an
// axis reads 0 when the stick points within 22.5 degrees of the other axis (the stick
// then reads in eight directions); RawInput() is the deflection before snapping.
class Joystick : public Component, public DragHandler {
public:
    float handleRange = 1;
    float deadZone = 0;
    AxisOptions axisOptions = AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<GameObject> background;  // empty: the stick's own object
    Ref<GameObject> handle;

    float Horizontal() const;
    float Vertical() const;
    Vec2 Direction() const { return Vec2(Horizontal(), Vertical()); }
    Vec2 RawInput() const { return input_; }
    // Pressed by a pointer or held from code.
    bool isActive() const { return tracking_ || holding_; }

    // Holds the stick at a deflection (in background half sizes) as if dragged there,
    // until Release; pointers are ignored meanwhile. For scripts and tests.
    void Hold(Vec2 deflection);
    void Release();

    static void Describe(TypeBuilder<Joystick>& type);

    void OnCreate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;

protected:
    Joystick() = default;
    GameObject& Background() const;
    // A press is starting at a screen point / the stick is let go.
    virtual void OnPress(Vec2 /*screen*/) {}
    virtual void OnHold() {}
    virtual void OnLetGo() {}

private:
    void Follow(Vec2 screen);
    void SetDeflection(Vec2 deflection);
    void PlaceHandle();
    float Snap(float value, AxisOptions axis) const;
    void End();
    bool StillHeld() const;

    Vec2 input_{0, 0};
    bool tracking_ = false;
    bool holding_ = false;
    int pointer_ = 0;
};

}  // namespace engine
