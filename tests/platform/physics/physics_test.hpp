#pragma once

// Shared pieces for the physics tests: a headless engine with a physics world, scene
// builders for the usual bodies, and a component that writes down the events it gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/test_engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace engine::physics_test {

inline constexpr float kStep = testkit::kFrameTime;  // one physics step per frame

// Writes "frame Hook Other" for every physics event, and keeps the last collision.
class EventLog : public Component {
public:
    explicit EventLog(std::vector<std::string>& lines) : lines_(&lines) {}

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.collider);
        lastEnter = c;
    }
    void OnCollisionStay(const Collision& c) override {
        Note("CollisionStay", *c.collider);
        lastStay = c;
    }
    void OnCollisionExit(const Collision& c) override {
        Note("CollisionExit", *c.collider);
        lastExit = c;
    }
    void OnTap() override { lines_->push_back(std::to_string(engine().time().frameCount()) + " Tap " + gameObject().name()); }

    Collision lastEnter, lastStay, lastExit;

private:
    void Note(const char* hook, Collider& other) {
        lines_->push_back(std::to_string(engine().time().frameCount()) + " " + gameObject().name() + " " + hook + " " +
                          other.gameObject().name());
    }
    std::vector<std::string>* lines_;
};

class PhysicsTest : public testkit::EngineTest {
protected:
    PhysicsTest() : world(engine.AddModule(std::make_unique<PhysicsWorld>(engine))) {}

    // A scene filled by fill, replacing the current one.
    void Build(const std::function<void(Scene&)>& fill) { Load(fill); }

    static GameObject& Object(Scene& s, const std::string& name, Vec3 position) {
        GameObject& o = s.CreateObject(name);
        o.transform().SetPosition(position);
        return o;
    }
    // A static box collider.
    static GameObject& StaticBox(Scene& s, const std::string& name, Vec3 position, Vec3 size = Vec3(1.0f)) {
        GameObject& o = Object(s, name, position);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    // A dynamic sphere with a body; gravity on unless asked.
    static RigidBody& Ball(Scene& s, const std::string& name, Vec3 position, float radius = 0.5f, float mass = 1,
                           bool gravity = true) {
        GameObject& o = Object(s, name, position);
        o.AddComponent<SphereCollider>().radius = radius;
        RigidBody& rb = o.AddComponent<RigidBody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        rb.angularDrag = 0;
        return rb;
    }
    EventLog& Listen(GameObject& o) { return o.AddComponent<EventLog>(events); }

    // The event lines about one object.
    std::vector<std::string> EventsOf(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& l : events) {
            auto first = l.find(' ');
            auto second = l.find(' ', first + 1);
            if (l.compare(first + 1, second - first - 1, name) == 0) found.push_back(l);
        }
        return found;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& l : events) n += l.find(what) != std::string::npos ? 1 : 0;
        return n;
    }

    PhysicsWorld& world;
    std::vector<std::string> events;
};

}  // namespace engine::physics_test
