// The layers as the build means them: a folder includes only its own headers and those of
// the folders its library links; backend headers (Bullet, SDL, OpenGL, curl, stb, FreeType,
// HarfBuzz)
// appear only in the .cpp files of the folders that wrap them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder and the folders its library links directly (src/CMakeLists.txt).
const std::map<std::string, std::vector<std::string>> kLinks = {
    {"platform/maths", {}},
    {"platform/core", {"platform/maths"}},
    {"platform/settings", {"platform/core"}},
    {"platform/scenefile", {"platform/core"}},
    {"platform/input", {"platform/core"}},
    {"platform/ui", {"platform/core", "platform/scenefile", "platform/input"}},
    {"platform/device", {"platform/core"}},
    {"platform/media", {"platform/core", "platform/scenefile"}},
    {"platform/net", {"platform/core"}},
    {"platform/analytics", {"platform/core", "platform/net", "platform/settings"}},
    {"platform/ar", {"platform/core", "platform/scenefile", "platform/input"}},
    {"platform/mesh", {"platform/core"}},
    {"platform/physics", {"platform/core", "platform/scenefile", "platform/input", "platform/media", "platform/mesh"}},
    {"platform/render", {"platform/core", "platform/media", "platform/mesh", "platform/ui"}},
    {"platform/desktop", {"platform/core", "platform/input", "platform/media", "platform/render", "platform/device"}},
    {"platform/stack", {"platform/core", "platform/input", "platform/settings", "platform/media", "platform/net",
                        "platform/analytics", "platform/physics", "platform/ui", "platform/device", "platform/ar"}},
    {"platform/web", {"platform/core", "platform/device", "platform/net", "platform/desktop"}},
    {"shell", {"platform/core", "platform/scenefile", "platform/input", "platform/settings", "platform/ui",
               "platform/media", "platform/device", "platform/physics"}},
    {"explorer", {"shell", "platform/ui", "platform/media", "platform/physics", "platform/input", "platform/scenefile"}},
    {"services", {"platform/core", "platform/device", "platform/net", "platform/analytics", "platform/scenefile"}},
    {"viz", {"shell", "explorer", "services", "platform/ui", "platform/media", "platform/device", "platform/input",
             "platform/scenefile"}},
    {"minigames", {"viz", "explorer", "platform/physics"}},
    {"adventure", {"shell", "services", "platform/ui", "platform/media", "platform/physics", "platform/input",
                   "platform/scenefile"}},
    {"app", {"*"}},
};

// One third-party library and the folders that wrap it. LayerProblems tests each angle-bracket
// include against the pattern and, on a match, checks the including folder. The folders are a
// sorted set, so messages list them alphabetically whatever the order in the table.
struct Backend {
    const char* name;
    // Searched in the name between the brackets, without the brackets. The patterns are anchored
    // at the start, so "SDL.h" and "SDL2/SDL.h" match ^SDL, while a name with SDL further in does
    // not.
    std::regex header;
    std::set<std::string> folders;  // whose .cpp files may include it
};

// The table is a local static, so the regular expressions are compiled once and not for each
// include line.
const std::vector<Backend>& Backends() {
    static const std::vector<Backend> backends = {
        {"Bullet", std::regex(R"(^(bt\w+\.h|Bullet\w*/|LinearMath/|BulletCollision/|BulletDynamics/))"),
         {"platform/physics"}},
        {"SDL", std::regex(R"(^SDL)"), {"platform/desktop", "platform/web", "app"}},
        {"OpenGL", std::regex(R"(^(GL/|epoxy/))"), {"platform/render", "platform/desktop"}},
        {"curl", std::regex(R"(^curl/)"), {"platform/net"}},
        {"stb", std::regex(R"(^stb/)"), {"platform/render", "platform/desktop", "platform/web"}},
        {"FreeType", std::regex(R"(^(ft2build\.h|freetype/))"), {"platform/render"}},
        {"HarfBuzz", std::regex(R"(^hb(-\w+)?\.h$)"), {"platform/render"}},
    };
    return backends;
}

// Headers that are a folder's own business, though they sit beside its public ones.
const std::map<std::string, std::string> kPrivateHeaders = {
    {"platform/physics/physics_world_impl.hpp", "platform/physics"},
    {"platform/physics/dynamics_world.hpp", "platform/physics"},
};

// The folder a path below src/ belongs to: "platform/ui" or "viz".
std::string FolderOf(const std::string& path) {
    // Below platform/ the second level names the folder: "platform/ui/button.hpp" gives
    // "platform/ui", "viz/game.hpp" gives "viz". A file directly in the root or directly in
    // platform/ belongs to no folder and gives an empty string.
    auto slash = path.find('/');
    if (slash == std::string::npos) return "";
    if (path.compare(0, slash, "platform") == 0) {
        auto second = path.find('/', slash + 1);
        return second == std::string::npos ? "" : path.substr(0, second);
    }
    return path.substr(0, slash);
}

// Follows the direct links in kLinks until nothing new turns up, so a folder may include what its
// libraries link in turn: platform/settings reaches platform/core and through it platform/maths.
// The folder itself is part of the result, which lets it include its own headers.
std::set<std::string> Reachable(const std::string& folder) {
    std::set<std::string> seen{folder};
    std::vector<std::string> todo{folder};
    while (!todo.empty()) {
        std::string f = todo.back();
        todo.pop_back();
        auto it = kLinks.find(f);
        // A name without an entry adds no links. This also covers the "*" of app, which is no
        // folder; LayerProblems treats it separately.
        if (it == kLinks.end()) continue;
        // A folder is queued only on its first insertion, so shared dependencies are expanded once
        // and a cycle in the table could not loop forever.
        for (const std::string& next : it->second)
            if (seen.insert(next).second) todo.push_back(next);
    }
    return seen;
}

// Every include in the tree below `root` that breaks a layer, one line each:
// "viz/x.cpp:3: includes <SDL.h>: only platform/desktop, app may use SDL".
std::vector<std::string> LayerProblems(const fs::path& root) {
    std::vector<std::string> problems;
    // Group 1 is the opening bracket or quote, group 2 the header name. Spaces around the # are
    // accepted, and a line that begins with // does not match.
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".hpp"))
            files.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting makes the report stable, and
    // EachKindOfFaultIsFound compares it line by line in this order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Forward slashes on every platform, as in the keys of kLinks and kPrivateHeaders.
        const std::string rel = fs::relative(file, root).generic_string();
        const std::string folder = FolderOf(rel);
        // Without an entry there is nothing to check against, so the file is reported once and its
        // includes are not read. A new folder below src/ therefore needs a row in kLinks before
        // this test passes.
        if (!kLinks.count(folder)) {
            problems.push_back(rel + ": the folder " + (folder.empty() ? "(none)" : folder) +
                               " is not in the layer table of this test");
            continue;
        }
        const std::set<std::string> allowed = Reachable(folder);
        // Reachable cannot expand "*", so an entry that consists of it alone is recognised here
        // and lifts the link check. The backend and private header rules still apply to such a
        // folder.
        const bool everything = kLinks.at(folder) == std::vector<std::string>{"*"};
        const bool source = file.extension() == ".cpp";
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = m[2];
            const std::string where = rel + ":" + std::to_string(number) + ": includes " +
                                      (m[1] == "<" ? "<" + header + ">" : "\"" + header + "\"");
            // Angle brackets mean a library header: it is checked against the backends and nothing
            // else. One that matches no backend, such as <vector>, passes.
            if (m[1] == "<") {
                for (const Backend& b : Backends()) {
                    if (!std::regex_search(header, b.header)) continue;
                    std::string owners;
                    for (const std::string& f : b.folders) owners += (owners.empty() ? "" : ", ") + f;
                    // A wrong folder is reported before the question of header or source arises,
                    // so an SDL include in a minigames header gives one line, not two. In an
                    // owning folder the include must be in a .cpp file, except in the headers of
                    // kPrivateHeaders, which cannot spread it because other folders may not
                    // include them.
                    if (!b.folders.count(folder))
                        problems.push_back(where + ": only " + owners + " may use " + b.name);
                    else if (!source && !kPrivateHeaders.count(rel))
                        problems.push_back(where + ": " + b.name + " stays in .cpp files");
                }
                continue;
            }
            const std::string target = FolderOf(header);
            // Has to come before the link check: shell links platform/physics, so its include of
            // physics_world_impl.hpp would pass there. The owning folder itself falls through to
            // the ordinary rules.
            if (auto p = kPrivateHeaders.find(header); p != kPrivateHeaders.end() && p->second != folder) {
                problems.push_back(where + ": a header private to " + p->second);
                continue;
            }
            // A name without a folder part, or one whose folder is not in the table, cannot be
            // placed in a layer and is passed over.
            if (target.empty() || !kLinks.count(target)) continue;  // not one of ours
            if (!everything && !allowed.count(target))
                problems.push_back(where + ": " + folder + " does not link " + target);
        }
    }
    return problems;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(Layers, TheSourceTreeKeepsThem) {
    // Reads the real tree; on failure the joined lines show every breach at once.
    const std::vector<std::string> problems = LayerProblems(SPROUT_SOURCE_DIR "/src");
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The check itself: a small tree with one fault of each kind, and includes that are fine.
TEST(Layers, EachKindOfFaultIsFound) {
    const std::vector<std::string> problems = LayerProblems(SPROUT_TEST_DIR "/fixtures/layers");
    // Compared as a whole and in path order, so a missed fault, an extra one, or a complaint about
    // one of the permitted includes fails the test. A change to the wording of the messages in
    // LayerProblems has to be made here too.
    const std::vector<std::string> expected = {
        "minigames/backend_header.hpp:3: includes <SDL.h>: only app, platform/desktop, platform/web may use SDL",
        "platform/core/upward.hpp:3: includes \"viz/game.hpp\": platform/core does not link viz",
        "platform/physics/bullet_in_header.hpp:3: includes <btBulletDynamicsCommon.h>: Bullet stays in .cpp files",
        "shell/private_header.cpp:1: includes \"platform/physics/physics_world_impl.hpp\": a header private to "
        "platform/physics",
        "unlisted/thing.cpp: the folder unlisted is not in the layer table of this test",
    };
    EXPECT_EQ(problems, expected) << Joined(problems);
}

}  // namespace
