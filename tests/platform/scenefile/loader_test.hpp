/*
 * Gives loader tests an engine and a way to turn scene text into a running scene. Build parses
 * text through the scene file source and leaves its complaints in the shared problems list; Start
 * builds on it, hands the scene to the engine and returns the engine's current one. Object and Get
 * then fetch things from a scene and throw when they are absent, so test bodies can work with
 * plain references.
 */
#pragma once

// A headless engine with a captured log, a scene file source on the fixture content
// folder, and the fixture component types registered.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/scenefile/fixture_types.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace engine::loadertest {

inline std::filesystem::path FixtureDir() { return std::filesystem::path(SPROUT_TEST_DIR) / "fixtures"; }
inline std::filesystem::path FixtureContent() { return FixtureDir() / "content"; }

// Binary mode keeps line endings and stray bytes as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Lines(const std::vector<LoadProblem>& problems) {
    std::vector<std::string> lines;
    for (const auto& p : problems) lines.push_back(p.ToString());
    return lines;
}

class LoaderTest : public ::testing::Test {
protected:
    LoaderTest() : engine(7) {
        fixture::RegisterFixtureTypes();
        engine.log().Capture();
        source = std::make_unique<SceneFileSource>(FixtureContent(), engine.log());
    }

    // Builds scene text; the problems stay in `problems`.
    std::unique_ptr<Scene> Build(std::string_view text) {
        // Cleared first so that the list describes only the latest build, even when a test builds
        // several times.
        problems.clear();
        return source->BuildFromText(engine, text, "test.scene.json", problems);
    }

    // Builds scene text that must load cleanly and starts it.
    Scene& Start(std::string_view text) {
        std::unique_ptr<Scene> scene = Build(text);
        // ASSERT cannot be used in a function that returns a value. After a failed build the
        // engine keeps the scene it had, and that one is returned.
        EXPECT_TRUE(scene) << ::testing::PrintToString(Lines(problems));
        if (scene) engine.ReplaceScene(std::move(scene));
        return engine.scene();
    }

    Scene& StartFixture(const std::string& file) { return Start(ReadFile(FixtureDir() / "scenes" / file)); }

    static GameObject& Object(const Scene& scene, std::string_view path) {
        GameObject* o = scene.FindByPath(path);
        // GoogleTest turns the exception into a failure of this test with the path in its text,
        // where using a null pointer would bring down the whole run.
        if (!o) throw std::runtime_error("no object at " + std::string(path));
        return *o;
    }

    template <class T>
    static T& Get(const GameObject& o) {
        T* c = o.GetComponent<T>();
        if (!c) throw std::runtime_error("object " + o.path() + " lacks the component");
        return *c;
    }

    template <class T>
    static T& Get(const Scene& scene, std::string_view path) {
        return Get<T>(Object(scene, path));
    }

    std::vector<std::string> ProblemLines() const { return Lines(problems); }

    // Must stay above source, which is given this engine's log: members are destroyed in reverse
    // order, so the source goes first.
    Engine engine;
    std::unique_ptr<SceneFileSource> source;
    std::vector<LoadProblem> problems;
};

}  // namespace engine::loadertest
