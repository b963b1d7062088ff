#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The content folder as the loader sees it: files read by their path inside it, and
// named in messages by a path a content author can open from where the program ran.
class ContentFiles {
public:
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    explicit ContentFiles(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }
    // "content/scenes/Home.scene.json": relative to the working directory when the folder
    // lies below it, otherwise as given.
    std::string Display(std::string_view relative) const;
    bool IsFile(std::string_view relative) const { return FileProblem(relative).empty(); }
    // Why the file cannot be read ("no such file", "it is a FIFO, ...", a link that leads
    // out of the folder), or empty when it can. Nothing is read.
    std::string FileProblem(std::string_view relative) const;
    // False with the reason in `error` when the file cannot be read.
    bool ReadText(std::string_view relative, std::string& out, std::string& error) const;

private:
    std::filesystem::path dir_;
    std::string display_;
};

}  // namespace engine
