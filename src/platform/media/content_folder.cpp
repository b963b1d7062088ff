/*
 * Turns asset paths into files under the content root. Resolve checks the text of the path first
 * and then, through ResolvesInside, where it leads on disk.
 */
#include "platform/media/content_folder.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/regular_file.hpp"

namespace engine {

ContentFolder* ContentFolder::Of(Engine& engine) { return engine.module<ContentFolder>(); }

bool ContentFolder::Resolve(std::string_view assetPath, std::filesystem::path& file, std::string& error) const {
    if (assetPath.empty()) {
        error = "empty asset path";
        return false;
    }
    const std::filesystem::path relative{std::string(assetPath)};
    // Joining an absolute path with / would replace the root altogether. The root name test also
    // catches Windows paths such as "C:a.wav", which are not absolute.
    if (relative.is_absolute() || relative.has_root_name()) {
        error = "asset path '" + std::string(assetPath) + "' is absolute; it must be relative to the content folder";
        return false;
    }
    for (const auto& piece : relative) {
        // Compares whole path pieces, so a name like "a..b" is accepted.
        if (piece == "..") {
            error = "asset path '" + std::string(assetPath) + "' leaves the content folder";
            return false;
        }
    }
    file = root_ / relative;
    // A symbolic link inside the folder may not lead out of it.
    std::string why;
    if (!ResolvesInside(root_, file, why)) {
        error = "asset path '" + std::string(assetPath) + "': " + why;
        return false;
    }
    return true;
}

}  // namespace engine
