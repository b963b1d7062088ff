#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "app/input_script.hpp"

namespace engine {
class Engine;
}

namespace app {

// `sprout --headless`: loads the scene, plays the input script, writes the dumps.
// Exit codes: 0 done; 1 the scene did not load, a script command could not be carried
// out, or a dump could not be written; 2 a bad option value or input script.
int RunHeadless(const Options& options);

// The services a headless engine runs with, from the options: input, the screen
// (--screen), simulated reachability (on), settings (--settings, or in memory), the
// content folder (--content), web requests (loopback only unless --online), analytics
// (written to --data-dir, or nowhere), physics, UI routing, taps, device services and
// the augmented-reality mode (--ar).
void AddHeadlessModules(engine::Engine& engine, const Options& options);

// Reads, parses and schedules an input script at frame time dt. False, with every
// problem printed as an error line, when it cannot be played.
bool LoadInputScript(const std::filesystem::path& file, float dt, ScriptTimeline& timeline);

// Gives the engine the scenes of `content` and loads `scene`, or the build list's first.
// False, with the reason logged, when no scene could be loaded.
bool LoadStartScene(engine::Engine& engine, const std::filesystem::path& content,
                    const std::optional<std::string>& scene);

}  // namespace app
