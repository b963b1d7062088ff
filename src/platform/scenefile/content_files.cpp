#include "platform/scenefile/content_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

ContentFiles::ContentFiles(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::path shown = dir_;
    if (shown.is_absolute()) {
        std::error_code ec;
        std::filesystem::path cwd = std::filesystem::current_path(ec);
        if (!ec) {
            std::filesystem::path rel = shown.lexically_normal().lexically_relative(cwd.lexically_normal());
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

bool ContentFiles::IsFile(std::string_view relative) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir_ / std::filesystem::path(relative), ec);
}

bool ContentFiles::ReadText(std::string_view relative, std::string& out, std::string& error) const {
    std::filesystem::path file = dir_ / std::filesystem::path(relative);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = std::filesystem::exists(file, ec) ? "not a regular file" : "no such file";
        return false;
    }
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    out.assign(static_cast<std::size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    out.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "read error";
        return false;
    }
    return true;
}

}  // namespace engine
