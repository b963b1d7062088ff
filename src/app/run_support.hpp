#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.hpp"

namespace engine {
class Engine;
}

namespace app {

// What the headless runner, the window and the check share: how a run finds its
// content and how it reports what went wrong.

// "error: MESSAGE" on standard error.
void PrintError(const std::string& message);

// The run's content folder (ResolveContent). Null, with the error printed and the exit
// code in `exitCode`, when there is none.
std::optional<std::filesystem::path> ContentOrError(const Options& options, int& exitCode);

// True, with an error printed, when the settings store holds changes it could not save:
// a run that ends so must not look as if it kept the player's settings.
bool SettingsLost(engine::Engine& engine);

// True, with an error printed, when the content's build list had problems (each was
// logged when it was read): the run plays what it can, and its exit code says it failed.
bool BuildListBroken(engine::Engine& engine);

}  // namespace app
