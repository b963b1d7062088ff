#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/build_list.hpp"
#include "platform/core/scene_source.hpp"

namespace engine {

class Engine;
class Log;
class Scene;

// One problem in a content file: "FILE:LOCATION: message", LOCATION a JSON pointer.
struct LoadProblem {
    std::string file;
    std::string location;
    std::string message;
    std::string ToString() const;
};

// Scenes from content/scenes/NAME.scene.json, for names in content/scenes/build.json.
class SceneFileSource : public SceneSource {
public:
    // Reads the build list; its problems are logged and kept in problems().
    SceneFileSource(std::filesystem::path contentDir, Log& log);

    const BuildList& buildList() const override { return buildList_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }
    const std::vector<LoadProblem>& buildListProblems() const { return buildListProblems_; }

    // Builds a scene of the build list; on failure, null and every problem in `error`.
    std::unique_ptr<Scene> Build(Engine& engine, const std::string& name, std::string& error) override;

    // Builds from scene text (tests, fuzzing); `file` names it in problems.
    std::unique_ptr<Scene> BuildFromText(Engine& engine, std::string_view text, const std::string& file,
                                         std::vector<LoadProblem>& problems);

    // Loads and validates every scene of the build list and the templates they use,
    // running nothing. Empty when all is well.
    std::vector<LoadProblem> CheckAll(Engine& scratch);

private:
    std::filesystem::path contentDir_;
    Log& log_;
    BuildList buildList_;
    std::vector<LoadProblem> buildListProblems_;
};

}  // namespace engine
