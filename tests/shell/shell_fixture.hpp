/*
 * Gives each test its own engine with a 1080 by 1920 screen and raw pointers to the modules it
 * steers or reads. A test starts a scene with Start, queues pointer events, and calls Frames to
 * let the engine act on them. Start hands over a finished scene, while scenes the engine loads by
 * name come from NamedScenes, whose `built` list records them.
 */
#pragma once

// A headless engine with the services the hub uses, a build list of named empty scenes,
// and an in-memory settings store.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/device_services.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/settings/settings_module.hpp"

namespace game::testing {

// Builds an empty scene for each listed name and records what was built.
class NamedScenes : public engine::SceneSource {
public:
    explicit NamedScenes(std::vector<std::string> names) { list_.scenes = std::move(names); }
    const engine::BuildList& buildList() const override { return list_; }
    // Any name is accepted here, listed or not; the error text stays untouched because building
    // cannot fail.
    std::unique_ptr<engine::Scene> Build(engine::Engine& e, const std::string& name, std::string&) override {
        built.push_back(name);
        return std::make_unique<engine::Scene>(e, name);
    }
    std::vector<std::string> built;

private:
    engine::BuildList list_;
};

class ShellTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    ShellTest() {
        engine::RegisterQueuedTypes();
        // Keeps the log lines so that Logged and the tests can read them back.
        engine.log().Capture();
        engine.AddModule(std::make_unique<engine::Screen>(1080, 1920));
        engine::AddDeviceServices(engine);
        input = &engine.AddModule(std::make_unique<engine::Input>());
        settings = &engine.AddModule(std::make_unique<engine::SettingsModule>(engine::SettingsStore(engine.log())))
                        .store();
        auto source = std::make_unique<NamedScenes>(
            std::vector<std::string>{"HomeScreen", "SceneSelection", "Timer", "VizGarden", "Viz"});
        // Taken before the engine becomes the owner; like input and settings, it is valid as long
        // as the engine keeps the object.
        scenes = source.get();
        engine.SetSceneSource(std::move(source));
    }

    // Starts a scene built by `build` as the current one.
    template <class F>
    void Start(const std::string& name, F&& build) {
        auto scene = std::make_unique<engine::Scene>(engine, name);
        build(*scene);
        engine.ReplaceScene(std::move(scene));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    static engine::InputEvent Mouse(engine::InputEvent::Kind kind, engine::Vec2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        return e;
    }
    // Queued only: a press and a release need a Frames call between them to be seen in separate
    // frames.
    void Press(engine::Vec2 at) { input->Queue(Mouse(engine::InputEvent::Kind::MouseDown, at)); }
    void Release() { input->Queue(Mouse(engine::InputEvent::Kind::MouseUp, {0, 0})); }
    void MoveTo(engine::Vec2 at) { input->Queue(Mouse(engine::InputEvent::Kind::MouseMove, at)); }
    // Compares whole lines, so a line with further text around it does not count.
    bool Logged(const std::string& line) {
        for (const auto& l : engine.log().Lines())
            if (l == line) return true;
        return false;
    }

    engine::Engine engine;
    engine::Input* input = nullptr;
    engine::SettingsStore* settings = nullptr;
    NamedScenes* scenes = nullptr;
};

}  // namespace game::testing
