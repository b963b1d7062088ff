#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/engine_module.hpp"

namespace engine {

class Engine;

// Where the game's content (scenes, meshes, images, sounds) lives. The runner installs
// it with the --content folder; asset paths are resolved against it.
class ContentFolder : public EngineModule {
public:
    explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}

    static ContentFolder* Of(Engine& engine);

    const std::filesystem::path& root() const { return root_; }

    // The file for an asset path relative to the root. Absolute paths, paths that climb
    // out of the folder ("..") and paths that a symbolic link leads out of it are
    // refused: false, with the reason in `error`.
    bool Resolve(std::string_view assetPath, std::filesystem::path& file, std::string& error) const;

private:
    std::filesystem::path root_;
};

}  // namespace engine
