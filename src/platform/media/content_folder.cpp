#include "platform/media/content_folder.hpp"

#include "platform/core/engine.hpp"

namespace engine {

ContentFolder* ContentFolder::Of(Engine& engine) { return engine.module<ContentFolder>(); }

bool ContentFolder::Resolve(std::string_view assetPath, std::filesystem::path& file, std::string& error) const {
    if (assetPath.empty()) {
        error = "empty asset path";
        return false;
    }
    const std::filesystem::path relative{std::string(assetPath)};
    if (relative.is_absolute() || relative.has_root_name()) {
        error = "asset path '" + std::string(assetPath) + "' is absolute; it must be relative to the content folder";
        return false;
    }
    for (const auto& piece : relative) {
        if (piece == "..") {
            error = "asset path '" + std::string(assetPath) + "' leaves the content folder";
            return false;
        }
    }
    file = root_ / relative;
    return true;
}

}  // namespace engine
