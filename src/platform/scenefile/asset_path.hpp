#pragma once

#include <string>
#include <string_view>

namespace engine {

// Marks a string field that holds a path inside the content folder.
struct AssetPath {
    std::string path;
    bool operator==(const AssetPath&) const = default;
};

// Asset paths name files inside the content folder: "sounds/coin.wav". The check is
// lexical only; the file system is not consulted. Returns why the path is refused, or
// an empty string when it is acceptable.
std::string AssetPathProblem(std::string_view path);

// Scene and template names become single file names (content/scenes/NAME.scene.json):
// why `name` cannot be one, or an empty string.
std::string FileNameProblem(std::string_view name);

}  // namespace engine
