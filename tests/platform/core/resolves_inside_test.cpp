// Whether a file lies inside a folder once links are followed, and why not.
#include "platform/core/regular_file.hpp"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each case pairs a file with the start of the message expected for it. An empty string expects
// success, and then the error text is not checked.
TEST(ResolvesInsideTest, SaysWhetherThePathOrALinkLeadsOut) {
    // mkdtemp overwrites the six X characters in place, so the name has to sit in a writable
    // buffer; afterwards pattern holds the real folder name.
    std::string pattern = ::testing::TempDir() + "resolves-inside-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = pattern, root = dir / "content";
    fs::create_directories(root / "sounds");
    std::ofstream(dir / "outside.wav") << "x";
    std::ofstream(root / "sounds" / "in.wav") << "x";
    // The link itself sits under root and its target does not, so this case fails only if the link
    // is followed. The next link stays inside and has to pass.
    fs::create_symlink(dir / "outside.wav", root / "sounds" / "linked.wav");
    fs::create_symlink(root / "sounds" / "in.wav", root / "sounds" / "inner.wav");
    const struct {
        fs::path file;
        const char* says;  // empty: inside
    } cases[] = {
        {root / "sounds" / "in.wav", ""},
        {root / "sounds" / "inner.wav", ""},
        {root / "sounds" / ".." / "sounds" / "in.wav", ""},
        {root / "sounds" / "linked.wav", "a symbolic link leads it out of "},
        {root / ".." / "outside.wav", "the path leads out of "},
        {root / "/etc/hostname", "the path leads out of "},
    };
    for (const auto& c : cases) {
        std::string error;
        const bool inside = engine::ResolvesInside(root, c.file, error);
        EXPECT_EQ(inside, *c.says == '\0') << c.file;
        // The phrase must be followed directly by the root's own path, so the message also names
        // the folder that was left.
        if (*c.says) {
            EXPECT_THAT(error, HasSubstr(c.says + root.string())) << c.file;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
