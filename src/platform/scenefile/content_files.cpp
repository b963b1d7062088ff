/*
 * Reads files below one folder and words the failures. The constructor fixes the folder's display
 * name once, so later changes of the working directory don't alter messages. Lookups join the
 * relative path to the folder, check that it resolves inside, and only then open it.
 */
#include "platform/scenefile/content_files.hpp"

#include "platform/core/regular_file.hpp"

#include <system_error>

namespace engine {

ContentFiles::ContentFiles(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::path shown = dir_;
    if (shown.is_absolute()) {
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec) {
            std::filesystem::path rel = shown.lexically_normal().lexically_relative(cwd.lexically_normal());
            // From /work, the folder /work/content is shown as "content". A folder at /other would
            // give "../other", so it keeps its absolute form.
            if (!rel.empty() && *rel.begin() != "..") shown = rel;
        }
    }
    display_ = shown.lexically_normal().generic_string();
    while (display_.size() > 1 && display_.back() == '/') display_.pop_back();
    if (display_.empty()) display_ = ".";
}

std::string ContentFiles::Display(std::string_view relative) const {
    return display_ + "/" + std::string(relative);
}

std::string ContentFiles::FileProblem(std::string_view relative) const {
    // Joining an absolute path replaces dir_ altogether, so the ResolvesInside check has to come
    // before the open.
    const std::filesystem::path file = dir_ / std::filesystem::path(relative);
    std::string error;
    if (!ResolvesInside(dir_, file, error)) return error;
    FileRead result = FileRead::Failed;
    const RegularFile opened = RegularFile::Open(file, kMaxFileBytes, result, error);
    if (result == FileRead::Missing) return "no such file";
    return result == FileRead::Read ? std::string() : error;
}

bool ContentFiles::ReadText(std::string_view relative, std::string& out, std::string& error) const {
    const std::filesystem::path file = dir_ / std::filesystem::path(relative);
    if (!ResolvesInside(dir_, file, error)) return false;
    switch (ReadRegularFile(file, kMaxFileBytes, out, error)) {
        case FileRead::Read: return true;
        // Same wording as FileProblem, replacing whatever the read left in error.
        case FileRead::Missing: error = "no such file"; return false;
        case FileRead::Failed: return false;
    }
    return false;
}

}  // namespace engine
