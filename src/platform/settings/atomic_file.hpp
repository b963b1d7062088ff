#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces `file` with `contents` so that a reader (or a crash at any moment) sees
// either the old file or the new one, never a mix. The bytes go to a temporary file
// beside the target ("<file>.tmp.<pid>", or "<file>.tmp.<pid>.<n>" when that name is
// taken; an existing file or link there is never opened), are flushed to disk, and the
// temporary is renamed over the target; then the directory entry is flushed. The new
// file keeps the permissions of the one it replaces (a new file is 0644 less the
// umask); a file this user may not write is not replaced. Creates the parent directory
// when missing. A symbolic link is written through: the file it leads to is replaced
// and the link stays. On failure returns false, sets `error` to what went wrong and
// leaves the target as it was (the temporary is removed).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error);

// Removes the temporaries of `file` that writers killed mid-write left behind: those
// of processes that no longer run.
void RemoveStaleTemporaries(const std::filesystem::path& file);

// Moves `file` aside to "<file><suffix>", or "<file><suffix>.1", ".2" and on when that
// is taken, never replacing an earlier copy. Returns the name used, or empty with the
// reason in `error`.
std::filesystem::path MoveAside(const std::filesystem::path& file, const std::string& suffix, std::string& error);

}  // namespace engine
