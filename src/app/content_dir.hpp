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

// The content folder of a run: --content when given (it must be a folder), otherwise the
// shipped one. Null when there is none, with the message in `error` and the program's
// exit code in `exitCode` (2: a bad --content; 1: no shipped content found).
std::optional<std::filesystem::path> ResolveContent(const std::optional<std::filesystem::path>& given,
                                                    std::string& error, int& exitCode);

// The running program's own file (through /proc/self/exe); empty when unknown.
std::filesystem::path ExecutablePath();

}  // namespace app
