// The documentation as a reader uses it: every JSON example in the pages is a working
// piece of content that `sprout --check` accepts, and every picture in docs/ is shown by
// a page.

#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/sprout_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// SPROUT_TEST_DIR must not end in a slash: parent_path() would then strip only the slash, and
// README.md and docs/ would be looked for inside the tests folder.
const fs::path kRoot = fs::path(SPROUT_TEST_DIR).parent_path();
const fs::path kShipped = SPROUT_CONTENT_DIR;

// README.md and the .md files directly in docs/, in path order. Subfolders are not entered, and
// the sort is needed because a directory iterator promises no order.
std::vector<fs::path> Pages() {
    std::vector<fs::path> pages{kRoot / "README.md"};
    for (const auto& f : fs::directory_iterator(kRoot / "docs"))
        if (f.path().extension() == ".md") pages.push_back(f.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}

// The ```json blocks of a page.
std::vector<std::string> JsonExamples(const fs::path& page) {
    std::vector<std::string> blocks;
    std::istringstream in(sprout_test::ReadFile(page));
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        // rfind(text, 0) == 0 asks whether the line starts with the text, so a fence indented
        // under a list item is not seen as one.
        if (!inside && line.rfind("```json", 0) == 0) {
            inside = true;
            block.clear();
        } else if (inside && line.rfind("```", 0) == 0) {
            inside = false;
            blocks.push_back(block);
        } else if (inside) {
            block += line + "\n";
        }
    }
    return blocks;
}

// A scene whose button runs an example action list: its targets are objects of the
// scene, named by id.
json SceneForActions(const json& actions) {
    json objects = json::array();
    // The set gives one object for each target however many actions share it. An action without a
    // target is filed under an empty id.
    std::set<std::string> targets;
    for (const auto& a : actions) targets.insert(a.value("target", ""));
    for (const std::string& t : targets) {
        json components = json::array();
        for (const auto& a : actions)
            if (a.value("target", "") == t && a.contains("component")) {
                const std::string type = a["component"];
                bool have = false;
                for (const auto& c : components) have = have || c["type"] == type;
                if (!have) components.push_back({{"type", type}});
            }
        objects.push_back({{"id", t}, {"name", t}, {"components", components}});
    }
    // nlohmann reads a list of string-first pairs as an object, so the extra braces around a
    // component or child are what make an array of one.
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}},
                       {"children", {{{"name", "Button"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}, {"onClick", actions}}}}}}}});
    return {{"name", "Actions"}, {"objects", objects}};
}

// Each page gets a content folder of its own, filled from its examples; the shape of an example
// decides which file it becomes. The folder is completed with shipped scenes and assets and given
// to --check, and only the problems located in the page's own files fail the test.
TEST(DocsEndToEnd, EveryJsonExampleChecksClean) {
    int examples = 0;
    for (const fs::path& page : Pages()) {
        SCOPED_TRACE(page.filename().string());
        sprout_test::ScratchFolder scratch("sprout-e2e-docs");
        const fs::path content = scratch.path() / "content";
        fs::create_directories(content / "scenes");
        std::set<std::string> written;  // scene files made from the page
        json buildList;
        for (const std::string& text : JsonExamples(page)) {
            ++examples;
            json example = json::parse(text, nullptr, false);
            // With exceptions off, text that does not parse comes back discarded. A piece such as
            // "onClick": [...] then gets braces and parses as an object with one key.
            if (example.is_discarded()) example = json::parse("{" + text + "}", nullptr, false);  // a "key": value piece
            ASSERT_FALSE(example.is_discarded()) << "not JSON:\n" << text;
            if (example.contains("scenes")) {
                buildList = example;
            } else if (example.contains("objects")) {
                ASSERT_TRUE(example.contains("name")) << text;
                written.insert(example["name"].get<std::string>());
                std::ofstream(content / "scenes" / (example["name"].get<std::string>() + ".scene.json")) << example.dump(2);
            } else if (example.contains("type")) {  // one component, on an object of its own
                // The number is how many scenes the page has written so far: after one scene, the
                // next component becomes Component1.
                const std::string name = "Component" + std::to_string(written.size());
                written.insert(name);
                json scene = {{"name", name}, {"objects", {{{"name", "Example"}, {"components", {example}}}}}};
                std::ofstream(content / "scenes" / (name + ".scene.json")) << scene.dump(2);
            } else if (example.size() == 1 && example.begin().value().is_array()) {
                written.insert("Actions");
                std::ofstream(content / "scenes" / "Actions.scene.json") << SceneForActions(example.begin().value()).dump(2);
            } else {
                ADD_FAILURE() << "an example of an unknown kind:\n" << text;
            }
        }
        if (written.empty() && buildList.is_null()) continue;
        if (buildList.is_null()) {
            buildList = {{"first", *written.begin()}, {"scenes", json::array()}};
            for (const std::string& s : written) buildList["scenes"].push_back(s);
        }
        for (const std::string& s : written) {
            bool listed = false;
            for (const auto& l : buildList["scenes"]) listed = listed || l == s;
            if (!listed) buildList["scenes"].push_back(s);
        }
        // Listed scenes the page does not show come from the shipped content.
        for (const auto& s : buildList["scenes"]) {
            // A scene from the page wins over a shipped one of the same name; copy_file would
            // throw on a file that already exists.
            const std::string name = s;
            if (written.count(name) == 0 && fs::exists(kShipped / "scenes" / (name + ".scene.json")))
                fs::copy_file(kShipped / "scenes" / (name + ".scene.json"), content / "scenes" / (name + ".scene.json"));
        }
        for (const char* assets : {"sounds", "pictures"})
            fs::copy(kShipped / assets, content / assets, fs::copy_options::recursive);
        std::ofstream(content / "scenes" / "build.json") << buildList.dump();

        sprout_test::Outcome run =
            sprout_test::RunProgram(SPROUT_BINARY, {"--check", "--content", content.string()}, scratch.path());
        // Problems of shipped scenes are the shipped check's business; the page's own
        // examples and its build list have none.
        for (const std::string& line : sprout_test::SplitLines(run.out)) {
            if (line.rfind("ok: ", 0) == 0) continue;
            // The slash before the name keeps Home from claiming a line about MyHome.scene.json.
            // The exit code is not tested, since shipped scenes may cause a failure of their own.
            bool fromPage = line.find("build.json") != std::string::npos;
            for (const std::string& s : written) fromPage = fromPage || line.find("/" + s + ".scene.json:") != std::string::npos;
            EXPECT_FALSE(fromPage) << line;
        }
        // A run that found no content would print no problem lines and so pass the loop above.
        EXPECT_FALSE(run.err.find("no content folder") != std::string::npos) << run.err;
    }
    EXPECT_GT(examples, 0);
}

TEST(DocsEndToEnd, EveryPictureInDocsIsShownByAPage) {
    std::string pages;
    for (const fs::path& page : Pages()) pages += sprout_test::ReadFile(page);
    for (const auto& f : fs::directory_iterator(kRoot / "docs")) {
        if (f.path().extension() != ".png") continue;
        const std::string name = f.path().filename().string();
        // The docs/ prefix is optional because README.md and the pages in docs/ reach a picture by
        // different paths: docs/hub.png and hub.png both count for hub.png. The text in the square
        // brackets may not be empty, and dots are escaped so that they match only a dot.
        EXPECT_TRUE(std::regex_search(pages, std::regex("!\\[[^\\]]+\\]\\((docs/)?" + std::regex_replace(name, std::regex("\\."), "\\.") + "\\)")))
            << name << " is not shown by any page";
    }
}

}  // namespace
