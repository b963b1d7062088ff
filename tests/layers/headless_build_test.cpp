// The headless build (-DSPROUT_DESKTOP=OFF) needs none of SDL, OpenGL or a glTF library:
// it is configured here with those packages refused, and its build files and every
// header its sources reach are read for them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The window and glTF libraries, as include flags, link items or header names.
const std::regex kWindowLibrary(R"((SDL|epoxy|libGL\b|-lGL\b|tiny_?gltf|GL/))", std::regex::icase);

// The headless build's folder, configured once with the packages refused; empty when the
// configuration failed (its log is in `log`).
fs::path ConfigureHeadless(std::string& log) {
    const fs::path build = fs::path(SPROUT_BINARY_DIR) / "headless-check";
    fs::remove_all(build);
    const fs::path logFile = build.string() + ".log";
    const std::string command = std::string("\"") + SPROUT_CMAKE + "\" -S \"" SPROUT_SOURCE_DIR "\" -B \"" +
                                build.string() + "\" -G \"" SPROUT_GENERATOR "\" -DCMAKE_CXX_COMPILER=\"" SPROUT_CXX
                                "\" -DSPROUT_DESKTOP=OFF -DCMAKE_PROJECT_INCLUDE_BEFORE=\"" SPROUT_SOURCE_DIR
                                "/tests/layers/no_window_packages.cmake\" > \"" + logFile.string() + "\" 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    log = ReadAll(logFile);
    return ok ? build : fs::path();
}

// Every compile and link line of every target, without our own paths (desktop_absent.cpp).
void ExpectBuildFilesClean(const fs::path& build) {
    std::vector<fs::path> files{build / "build.ninja"};
    for (const auto& entry : fs::recursive_directory_iterator(build))
        if (entry.path().filename() == "flags.make" || entry.path().filename() == "link.txt") files.push_back(entry.path());
    int read = 0;
    for (const fs::path& file : files) {
        if (!fs::exists(file)) continue;
        ++read;
        std::istringstream in(ReadAll(file));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.rfind("#", 0) == 0) continue;
            std::string flags;
            std::istringstream words(line);
            for (std::string w; words >> w;)
                if (w.find(SPROUT_SOURCE_DIR) == std::string::npos && w.find(build.string()) == std::string::npos)
                    flags += w + " ";
            EXPECT_FALSE(std::regex_search(flags, kWindowLibrary)) << file << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(read, 0) << "no build files in " << build;
}

// Every header the headless sources include, through our own headers, by name.
void ExpectSourcesClean(const fs::path& build) {
    const nlohmann::json commands = nlohmann::json::parse(ReadAll(build / "compile_commands.json"));
    ASSERT_FALSE(commands.empty());
    const std::vector<fs::path> roots = {fs::path(SPROUT_SOURCE_DIR) / "src", fs::path(SPROUT_SOURCE_DIR) / "tests",
                                         fs::path(SPROUT_SOURCE_DIR) / "fuzz", fs::path(SPROUT_SOURCE_DIR) / "bench"};
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::set<fs::path> seen;
    std::vector<std::pair<fs::path, std::string>> todo;  // file, and the source that reaches it
    for (const auto& c : commands) {
        const fs::path file = c.at("file").get<std::string>();
        if (seen.insert(file).second) todo.emplace_back(file, file.string());
    }
    while (!todo.empty()) {
        auto [file, from] = todo.back();
        todo.pop_back();
        std::istringstream in(ReadAll(file));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string header = m[2];
            if (m[1] == "<") {
                EXPECT_FALSE(std::regex_search(header, kWindowLibrary))
                    << file.string() << ":" << number << " includes <" << header << "> (reached from " << from << ")";
                continue;
            }
            std::vector<fs::path> candidates{file.parent_path() / header};
            for (const fs::path& root : roots) candidates.push_back(root / header);
            for (const fs::path& candidate : candidates) {
                if (!fs::is_regular_file(candidate)) continue;
                const fs::path found = fs::weakly_canonical(candidate);
                if (seen.insert(found).second) todo.emplace_back(found, from);
                break;
            }
        }
    }
    EXPECT_GT(seen.size(), commands.size());  // the headers were followed
}

TEST(HeadlessBuild, NeedsNoWindowOrGltfLibrary) {
    std::string log;
    const fs::path build = ConfigureHeadless(log);
    ASSERT_FALSE(build.empty()) << "the headless build does not configure without the window packages:\n" << log;
    ExpectBuildFilesClean(build);
    ExpectSourcesClean(build);
}

}  // namespace
