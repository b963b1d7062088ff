#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The folders where the shipped content may be, in the order they are tried: the
// install prefix beside the executable (<exe dir>/../share/sprout/content), then the
// source tree the program was built from.
std::vector<std::filesystem::path> ContentCandidates();

// The first candidate that holds scenes/build.json. Null, with the folders tried in
// `error`, when none does.
std::optional<std::filesystem::path> FindShippedContent(std::string& error);

// The running program's own file (through /proc/self/exe); empty when unknown.
std::filesystem::path ExecutablePath();

}  // namespace app
