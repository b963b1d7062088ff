#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/build_list.hpp"
#include "platform/core/scene_source.hpp"
#include "platform/scenefile/content_files.hpp"

namespace engine {

class Engine;
class JsonTree;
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
    // Reads the build list; its problems are logged and kept in buildListProblems().
    SceneFileSource(std::filesystem::path contentDir, Log& log);
    ~SceneFileSource() override;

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

    // How problems name a file of the content folder: "content/scenes/Home.scene.json".
    std::string DisplayPath(std::string_view relative) const { return content_.Display(relative); }
    // "scenes/NAME.scene.json"
    static std::string ScenePath(std::string_view name);

private:
    void ReadBuildList();
    std::unique_ptr<Scene> BuildNamed(Engine& engine, const std::string& name, std::vector<LoadProblem>& problems);
    // text: the file's text, or null when `view` is all there is; the text is freed once
    // parsed, so a large scene is not built beside it.
    std::unique_ptr<Scene> BuildDocument(Engine& engine, std::string_view view, std::string* text,
                                         const std::string& file, std::string_view expectedName,
                                         std::vector<LoadProblem>& problems);

    std::filesystem::path contentDir_;
    Log& log_;
    ContentFiles content_;
    BuildList buildList_;
    std::vector<LoadProblem> buildListProblems_;
    std::vector<std::string> missingScenes_;  // listed names without a scene file
    // The tree of the last scene file read, empty: the next one is read into its memory
    // rather than into pages fresh from the system (which, for a large file, cost more
    // than filling them).
    std::unique_ptr<JsonTree> spareTree_;
};

}  // namespace engine
