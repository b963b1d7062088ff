#pragma once

// Shared pieces for the core tests: a headless engine with a fixed frame time and a
// captured log, a journal that components and modules write their hooks into, and a
// scene source that builds scenes in code.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"

namespace engine::testkit {

// 0.02 s frames line up with the default physics step: one step per frame.
inline constexpr float kFrameTime = 0.02f;
inline constexpr std::uint32_t kSeed = 1234;

// "frame hook who" lines in the order things happened.
class Journal {
public:
    explicit Journal(Engine& engine) : engine_(&engine) {}
    void Add(std::string_view hook, std::string_view who) {
        std::string line = std::to_string(engine_->time().frameCount());
        line += ' ';
        line += hook;
        if (!who.empty()) {
            line += ' ';
            line += who;
        }
        lines_.push_back(std::move(line));
    }
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }
    void Clear() { lines_.clear(); }

private:
    Engine* engine_;
    std::vector<std::string> lines_;
};

// Writes every lifecycle hook into a journal under its object's path (or a label).
class Recorder : public Component {
public:
    explicit Recorder(Journal& journal, std::string label = {}) : journal_(&journal), label_(std::move(label)) {}

    void OnCreate() override { Note("OnCreate"); }
    void OnStart() override { Note("OnStart"); }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnRemove() override { Note("OnRemove"); }

    std::string who() const { return label_.empty() ? gameObject().path() : label_; }
    void Note(std::string_view hook) const { journal_->Add(hook, who()); }
    Journal& journal() const { return *journal_; }

private:
    Journal* journal_;
    std::string label_;
};

// Writes the engine's frame steps that modules take part in.
class RecordingModule : public EngineModule {
public:
    explicit RecordingModule(Journal& journal) : journal_(&journal) {}
    void OnFrameBegin(Engine&) override { journal_->Add("input", ""); }
    void OnPhysicsWorldStep(Engine&) override { journal_->Add("world step", ""); }
    void OnPointerEvents(Engine&) override { journal_->Add("pointer events", ""); }
    void OnDraw(Engine&) override { journal_->Add("draw", ""); }
    void OnFrameEnd(Engine&) override { journal_->Add("frame end", ""); }
    void OnSceneUnloading(Engine&, Scene& s) override { journal_->Add("scene unloading", s.name()); }
    void OnSceneLoaded(Engine&, Scene& s) override { journal_->Add("scene loaded", s.name()); }

private:
    Journal* journal_;
};

// Counts the physics world steps of each frame.
class StepCounter : public EngineModule {
public:
    void OnFrameBegin(Engine&) override { current = 0; }
    void OnPhysicsWorldStep(Engine&) override { ++current; }
    void OnFrameEnd(Engine&) override { perFrame.push_back(current); }
    int current = 0;
    std::vector<int> perFrame;
};

// Scenes built in code, by name. A builder returning false fails the build.
class CodeSceneSource : public SceneSource {
public:
    using Builder = std::function<bool(Scene&, std::string& error)>;

    void Add(std::string name, Builder builder) {
        list_.scenes.push_back(name);
        if (list_.first.empty()) list_.first = name;
        builders_[std::move(name)] = std::move(builder);
    }
    const BuildList& buildList() const override { return list_; }
    std::unique_ptr<Scene> Build(Engine& engine, const std::string& name, std::string& error) override {
        ++builds;
        auto scene = std::make_unique<Scene>(engine, name);
        if (!builders_.at(name)(*scene, error)) return nullptr;
        return scene;
    }
    int builds = 0;

private:
    BuildList list_;
    std::map<std::string, Builder> builders_;
};

// "frame hook who" for each of several objects, in the given order.
inline std::vector<std::string> Each(std::int64_t frame, std::string_view hook, std::initializer_list<std::string_view> who) {
    std::vector<std::string> lines;
    for (std::string_view w : who) lines.push_back(std::to_string(frame) + " " + std::string(hook) + " " + std::string(w));
    return lines;
}

// Concatenation of line lists, for building expected journals.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The lines about who (those ending in " who").
inline std::vector<std::string> About(const std::vector<std::string>& lines, std::string_view who) {
    std::string suffix = " " + std::string(who);
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(l);
    return found;
}

// The lines that contain text.
inline std::vector<std::string> Containing(const std::vector<std::string>& lines, std::string_view text) {
    std::vector<std::string> found;
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) found.push_back(l);
    return found;
}

// A headless engine with a fixed frame time, a seeded generator and a captured log.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(kSeed), journal(engine) { engine.log().Capture(); }
    // The scene ends while the journal and the test's own members still exist.
    void TearDown() override { engine.Shutdown(); }

    Scene& scene() { return engine.scene(); }
    void Frames(int count, float dt = kFrameTime) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }
    std::vector<std::string> Errors() { return engine.log().Lines(LogLevel::Error); }
    // Replaces the scene with one built by fill, creation steps included.
    void Load(const std::function<void(Scene&)>& fill, std::string name = "Test") {
        auto s = std::make_unique<Scene>(engine, std::move(name));
        fill(*s);
        engine.ReplaceScene(std::move(s));
    }
    RecordingModule& AddRecordingModule() { return engine.AddModule(std::make_unique<RecordingModule>(journal)); }

    Engine engine;
    Journal journal;
};

// Destroys with the coroutine frame that holds it; says so in a journal.
struct FrameGuard {
    Journal* journal;
    std::string name;
    FrameGuard(Journal& j, std::string n) : journal(&j), name(std::move(n)) {}
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard() { journal->Add("destroyed", name); }
};

}  // namespace engine::testkit
