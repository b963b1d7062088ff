/*
 * Turns touches into rotation and uniform scale. OnStart stores the starting scale and rotation,
 * which Pinch needs both as the base of its limits and as the state to return to. OnFrame chooses
 * by the number of touches: one goes to Turn, two go to Pinch, and other counts change nothing.
 */
#include "viz/visualizer.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/transform.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Visualizer, engine::Component, "Visualizer");

void Visualizer::Describe(engine::TypeBuilder<Visualizer>& type) {
    type.Field("rotateSensitivty", &Visualizer::rotateSensitivity)
        .Field("zoomThreshold", &Visualizer::zoomThreshold)
        .Field("scaleSensitivity", &Visualizer::scaleSensitivity)
        .Field("minScale", &Visualizer::minScale)
        .Field("maxScale", &Visualizer::maxScale)
        .Field("initScale", &Visualizer::initScale_)
        .Field("initRot", &Visualizer::initRot_);
}

void Visualizer::OnStart() {
    // Only x is read, and Pinch writes one value to all three axes, so the object is expected to
    // have a uniform scale.
    initScale_ = transform().localScale().x;
    initRot_ = transform().localRotation();
}

void Visualizer::OnFrame() {
    const engine::Input* input = engine::Input::Of(engine());
    if (!input) return;
    const auto& touches = input->touches();
    if (touches.size() == 1) Turn(touches[0].deltaPosition);
    if (touches.size() == 2) Pinch();
}

// About the object's up direction against the finger's horizontal movement, then about
// its right direction with the vertical movement; each direction taken as the angle
// vector of a turn in the object's own axes.
void Visualizer::Turn(engine::Vec2 delta) {
    engine::Transform& t = transform();
    t.Rotate(t.up() * (-delta.x * rotateSensitivity.x));
    // Reads the right direction after the first turn has been applied, so swapping the two lines
    // changes the result.
    t.Rotate(t.right() * (delta.y * rotateSensitivity.y));
}

// Relies on OnFrame having checked that the input exists and holds two touches. If either finger
// is not moving, the object is neither resized nor put back.
void Visualizer::Pinch() {
    const auto& touches = engine::Input::Of(engine())->touches();
    const engine::Touch& a = touches[0];
    const engine::Touch& b = touches[1];
    if (a.phase != engine::TouchPhase::Moved || b.phase != engine::TouchPhase::Moved) return;
    const float now = glm::length(a.position - b.position);
    // Subtracting each finger's movement gives its position one frame earlier.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    engine::Transform& t = transform();
    if (std::abs(now - before) >= zoomThreshold) {
        // The change is relative to the first scale. With a first scale of 2 and a sensitivity of
        // 0.01, fingers going from 200 to 220 apart add 20 * 0.01 * 2 = 0.4 before the limits
        // apply.
        const float s = engine::Clamp(t.localScale().x + (now - before) * scaleSensitivity * initScale_,
                                      initScale_ * minScale, initScale_ * maxScale);
        t.SetLocalScale(engine::Vec3(s));
        return;
    }
    // Reached when the distance changed by less than zoomThreshold. A threshold of 0 makes the
    // test above hold even for no change, so the object is then never put back.
    t.SetLocalScale(engine::Vec3(initScale_));
    t.SetLocalRotation(initRot_);
}

}  // namespace game
