/*
 * Settles which content folder a run uses. A folder given by the user is either accepted or
 * refused, with no fall back to the shipped one; otherwise the candidates are tried in order and
 * the first with a build list wins. The file tests take an error_code, so a path that cannot be
 * examined counts as a failed test instead of throwing.
 */
#include "app/content_dir.hpp"

#include <system_error>

#ifndef SPROUT_SOURCE_CONTENT_DIR
#define SPROUT_SOURCE_CONTENT_DIR ""
#endif

namespace app {

namespace fs = std::filesystem;

fs::path ExecutablePath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

std::vector<fs::path> ContentCandidates() {
    std::vector<fs::path> candidates;
    fs::path exe = ExecutablePath();
    // For /opt/bin/sprout this gives /opt/share/sprout/content. The ".." is folded in the text
    // alone, without looking at the disk.
    if (!exe.empty()) candidates.push_back((exe.parent_path() / ".." / "share" / "sprout" / "content").lexically_normal());
    if (std::string source = SPROUT_SOURCE_CONTENT_DIR; !source.empty()) candidates.emplace_back(source);
    return candidates;
}

std::optional<fs::path> FindShippedContent(std::string& error) {
    std::string tried;
    for (const fs::path& dir : ContentCandidates()) {
        std::error_code ec;
        if (fs::is_regular_file(dir / "scenes" / "build.json", ec)) return dir;
        tried += tried.empty() ? "" : ", ";
        tried += dir.string();
    }
    error = "no content folder found (looked for scenes/build.json in: " + (tried.empty() ? "nothing" : tried) +
            "); give one with --content DIR";
    return std::nullopt;
}

std::optional<std::filesystem::path> ResolveContent(const std::optional<std::filesystem::path>& given,
                                                    std::string& error, int& exitCode) {
    if (given) {
        std::error_code ec;
        // The absolute form is for the build list test and the messages; the folder is returned as
        // it was given, so a relative one still depends on the working directory.
        const fs::path absolute = fs::absolute(*given, ec).lexically_normal();
        const fs::path list = absolute / "scenes" / "build.json";
        if (!fs::is_directory(*given, ec))
            error = "--content " + given->string() + (fs::exists(*given, ec) ? ": not a folder (" : ": no such folder (") +
                    absolute.string() + ")";
        else if (!fs::is_regular_file(list, ec))
            error = "--content " + given->string() +
                    (fs::exists(list, ec) ? ": the build list " + list.string() + " is not a regular file"
                                          : ": no build list at " + list.string());
        else
            return *given;
        exitCode = 2;
        return std::nullopt;
    }
    auto found = FindShippedContent(error);
    if (!found) exitCode = 1;
    return found;
}

}  // namespace app
