/*
 * Puts the fixture components into the global type registry under the names that scene text uses,
 * tying each name to a member, a getter and setter pair or an operation. It also holds the few
 * bodies kept out of the header. RegisterFixtureTypes has to run before a scene naming these types
 * is built.
 */
#include "platform/scenefile/fixture_types.hpp"

#include <array>
#include <cstdio>

#include "platform/core/engine.hpp"

namespace engine::fixture {

// The names stand in the order of the enumerators, so position 1 is Happy; a new mood needs its
// name at the same position. The array is static because the returned span only points at it.
std::span<const char* const> EnumNames(Mood) {
    static constexpr std::array<const char*, 3> names = {"Calm", "Happy", "Angry"};
    return names;
}

// %g drops trailing zeros, so 2 is logged as "Scale 2" where std::to_string would give "Scale
// 2.000000". Its longest output for a float fits the buffer easily.
void Probe::Scale(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Scale %g", f);
    calls.push_back(buf);
}

void SceneHop::OnCreate() {
    if (!next.empty()) engine().Load(next);
}

void RegisterFixtureTypes() {
    // The lambda runs only when this static is first initialised, so the fixture constructor can
    // call the function for every test without registering a type twice.
    static const bool done = [] {
        auto& r = TypeRegistry::Global();
        r.Register<Label>("Label").Field("text", &Label::text).Field("size", &Label::size).Field("colour", &Label::colour);
        r.Register<FancyLabel, Label>("FancyLabel").Field("sparkle", &FancyLabel::sparkle);
        r.Register<Probe>("Probe")
            .Field("flag", &Probe::flag)
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("title", &Probe::title)
            .Field("mood", &Probe::mood)
            .Field("extent", &Probe::extent)
            .Field("offset", &Probe::offset)
            .Field("weights", &Probe::weights)
            .Field("tint", &Probe::tint)
            .Field("turn", &Probe::turn)
            .Field("target", &Probe::target)
            .Field("label", &Probe::label)
            .Field("targets", &Probe::targets)
            .Field("labels", &Probe::labels)
            .Field("sound", &Probe::sound)
            .Actions("onEvent", &Probe::onEvent)
            .Actions("onValue", &Probe::onValue)
            .Op("Ping", &Probe::Ping)
            .Op("Add", &Probe::Add)
            .Op("Scale", &Probe::Scale)
            .Op("Rename", &Probe::Rename)
            .Op("Toggle", &Probe::Toggle)
            .Op("Follow", &Probe::Follow)
            .Op("Show", &Probe::Show);
        // Goes through SetAmount, which caps against the limit held at that moment: with the
        // default limit of 1, an amount of 5 is stored as 1 and a later limit of 10 does not bring
        // it back.
        r.Register<Gauge>("Gauge").Field("limit", &Gauge::limit).Property("amount", &Gauge::amount, &Gauge::SetAmount);
        r.Register<SceneHop>("SceneHop").Field("next", &SceneHop::next);
        r.Register<Shape>("Shape").Field("thickness", &Shape::thickness);
        r.Register<Square, Shape>("Square").Field("side", &Square::side);
        return true;
    }();
    (void)done;
}

}  // namespace engine::fixture
