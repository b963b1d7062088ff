/*
 * Turns the state of the content folder, the settings store and the scene source into a printed
 * error and a result that the caller can act on.
 */
#include "app/run_support.hpp"

#include <cstdio>

#include "app/content_dir.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/settings/settings_module.hpp"

namespace app {

void PrintError(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }

std::optional<std::filesystem::path> ContentOrError(const Options& options, int& exitCode) {
    std::string error;
    // Fills either the path or the error text; exitCode is handed straight through.
    auto found = ResolveContent(options.content, error, exitCode);
    if (!found) PrintError(error);
    return found;
}

bool SettingsLost(engine::Engine& engine) {
    // The store has logged why.
    const engine::SettingsStore* store = engine::Settings::Of(engine);
    // Without a store there is nothing to lose.
    if (!store || !store->dirty()) return false;
    PrintError("settings: the last changes could not be saved to " + store->file().string());
    return true;
}

bool BuildListBroken(engine::Engine& engine) {
    const auto* source = dynamic_cast<const engine::SceneFileSource*>(engine.sceneSource());
    // The cast gives null for a missing source or one of another type; neither has a build list to
    // report.
    if (!source || source->buildListProblems().empty()) return false;
    PrintError("the build list " + source->DisplayPath("scenes/build.json") + " has problems (listed above; sprout --check lists every one)");
    return true;
}

}  // namespace app
