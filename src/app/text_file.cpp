/*
 * Turns the outcome of the platform's size-limited file read into a bool and, on failure, an error
 * text carrying the reader's reason.
 */
#include "app/text_file.hpp"

#include "platform/core/regular_file.hpp"

namespace app {

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::string why;
    switch (engine::ReadRegularFile(file, kMaxTextFileBytes, text, why)) {
        case engine::FileRead::Read: return true;
        case engine::FileRead::Missing:
        case engine::FileRead::Failed: error = "cannot be read (" + why + ")"; return false;
    }
    return false;
}

}  // namespace app
