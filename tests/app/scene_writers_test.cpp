// The scene files and pictures that tools/ writes are what their writers give: each
// writer runs on a copy of the tree and must leave content/ as it is checked in, so a
// hand edit to a written file, or a writer broken by a change to what it reads (the
// market's writer reads the garden), is caught here.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/sprout_process.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = SPROUT_CONTENT_DIR;
const fs::path kTools = fs::path(SPROUT_TEST_DIR).parent_path() / "tools";

// The files under `root`, relative to it.
std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root));
    return files;
}

class SceneWriters : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneWriters, GiveTheCheckedInContent) {
    sprout_test::ScratchFolder scratch("sprout-writers");
    const fs::path tree = scratch.path() / "tree";
    fs::create_directories(tree);
    fs::copy(kTools, tree / "tools", fs::copy_options::recursive);
    fs::copy(kContent, tree / "content", fs::copy_options::recursive);

    const sprout_test::Outcome r = sprout_test::RunProgram(
        "/usr/bin/env", {"python3", (tree / "tools" / GetParam()).string()}, scratch.path(), tree);
    ASSERT_EQ(r.code, 0) << GetParam() << " failed:\n" << r.err;

    const std::vector<fs::path> shipped = FilesUnder(kContent);
    for (const fs::path& file : FilesUnder(tree / "content")) {
        if (!fs::exists(kContent / file)) {
            ADD_FAILURE() << GetParam() << " writes content/" << file.string() << ", which is not checked in";
            continue;
        }
        EXPECT_TRUE(sprout_test::ReadFile(tree / "content" / file) == sprout_test::ReadFile(kContent / file))
            << "content/" << file.string() << " is not what " << GetParam()
            << " gives: run it and commit the result, or move the edit into it";
    }
    EXPECT_EQ(FilesUnder(tree / "content").size(), shipped.size()) << "a writer removed a file";
}

INSTANTIATE_TEST_SUITE_P(Tools, SceneWriters,
                         ::testing::Values("make_adventure.py", "make_market_scene.py", "make_range_scene.py",
                                           "make_temple.py", "make_pictures.py"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param + 5; *c && *c != '.'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
