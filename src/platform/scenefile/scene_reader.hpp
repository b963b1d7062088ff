#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scenefile/json_tree.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace engine {

class ContentFiles;
class Scene;

// Limits that keep hostile or broken files from exhausting the loader.
inline constexpr int kMaxJsonDepth = 256;         // nesting of the JSON text itself
inline constexpr int kMaxObjectDepth = 64;        // levels of "children"
inline constexpr int kMaxTemplateChain = 32;      // templates loading templates

// Fills a scene under construction from a parsed scene file. Every object is created
// first; then component fields are set and references resolved, so references may point
// forward; templates are read when first referred to (and those of the file in any
// case) and kept as template objects of the scene. Creation steps are left to whoever
// starts the scene. Every problem found goes to `problems`.
class SceneReader {
public:
    SceneReader(Scene& scene, const ContentFiles& content, std::vector<LoadProblem>& problems);
    ~SceneReader();
    SceneReader(const SceneReader&) = delete;
    SceneReader& operator=(const SceneReader&) = delete;

    // `file` names the scene file in problems; a non-empty expectedName must match the
    // file's "name".
    void Read(const JsonTree& document, const std::string& file, std::string_view expectedName);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
