#pragma once

// Small component types for loader tests and fuzzing: together they have a field of every
// kind the scene files know and operations taking every kind of argument.

#include <span>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine::fixture {

enum class Mood { Calm, Happy, Angry };
std::span<const char* const> EnumNames(Mood);

// Stands in for a text element.
class Label : public Component {
public:
    std::string text;
    int size = 12;
    Color colour;
};

class FancyLabel : public Label {
public:
    bool sparkle = false;
};

// Every field kind, and operations that write down each call they get.
class Probe : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    Mood mood = Mood::Calm;
    Vec2 extent{0.0f, 0.0f};
    Vec3 offset{0.0f, 0.0f, 0.0f};
    Vec4 weights{0.0f, 0.0f, 0.0f, 0.0f};
    Color tint;
    Quat turn{1, 0, 0, 0};
    Ref<GameObject> target;
    Ref<Label> label;
    std::vector<Ref<GameObject>> targets;
    std::vector<Ref<Label>> labels;
    AssetPath sound;
    ActionList onEvent;
    ActionList onValue;

    std::vector<std::string> calls;

    void Ping() { calls.push_back("Ping"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Scale(float f);
    void Rename(std::string s) { calls.push_back("Rename " + s); }
    void Toggle(bool b) { calls.push_back(b ? "Toggle true" : "Toggle false"); }
    void Follow(GameObject* o) { calls.push_back("Follow " + (o ? o->path() : std::string("null"))); }
    void Show(Label* l) { calls.push_back("Show " + (l ? l->text : std::string("null"))); }
};

// A value kept under a limit: reading it needs the limit set first.
class Gauge : public Component {
public:
    float limit = 1;
    float amount() const { return amount_; }
    void SetAmount(float v) { amount_ = v < limit ? v : limit; }

private:
    float amount_ = 0;
};

// Loads the scene named in `next` from its creation step.
class SceneHop : public Component {
public:
    std::string next;
    void OnCreate() override;
};

// A type that cannot be placed itself, and one that can.
class Shape : public Component {
public:
    virtual float Area() const = 0;
    float thickness = 0;
};

class Square : public Shape {
public:
    float side = 1;
    float Area() const override { return side * side; }
};

// Registers the types above once per process.
void RegisterFixtureTypes();

}  // namespace engine::fixture
