/*
 * Validates a content folder without running a scene and returns the program's exit code. Problems
 * come from the scene loader, the build list and the reference check, in that order, and are
 * printed together at the end. The types are registered before the loader starts, since scenes
 * name their components by type.
 */
#include "app/content_check.hpp"

#include <cstdio>
#include <set>

#include "app/all_types.hpp"
#include "app/content_references.hpp"
#include "app/run_support.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace app {

namespace fs = std::filesystem;

int RunCheck(const Options& options) {
    int exitCode = 0;
    auto found = ContentOrError(options, exitCode);
    if (!found) return exitCode;
    const fs::path content = *found;

    RegisterAllTypes();
    // The problems come back as values; the log would only repeat them.
    engine::Engine scratch;
    scratch.log().Capture();
    engine::SceneFileSource source(content, scratch.log());
    std::vector<engine::LoadProblem> problems = source.CheckAll(scratch);
    // The printed line is the key: a problem from the later two sources is added only when no
    // earlier one reads the same.
    std::set<std::string> seen;
    for (const engine::LoadProblem& p : problems) seen.insert(p.ToString());
    for (const engine::LoadProblem& p : source.buildListProblems())
        if (seen.insert(p.ToString()).second) problems.push_back(p);
    for (const engine::LoadProblem& p : CheckContentReferences(source))
        if (seen.insert(p.ToString()).second) problems.push_back(p);

    for (const engine::LoadProblem& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (!problems.empty()) {
        // The summary goes to stderr, so stdout holds only the problem lines.
        std::fprintf(stderr, "error: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                     content.string().c_str());
        return 1;
    }
    std::size_t scenes = source.buildList().scenes.size();
    std::printf("ok: %zu scene%s checked in %s\n", scenes, scenes == 1 ? "" : "s", content.string().c_str());
    return 0;
}

}  // namespace app
