#include "platform/scenefile/scene_file_source.hpp"

#include <set>

#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/asset_path.hpp"
#include "platform/scenefile/json_location.hpp"
#include "platform/scenefile/json_tree.hpp"
#include "platform/scenefile/scene_reader.hpp"
#include "platform/scenefile/strict_json.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

namespace {

constexpr std::string_view kBuildListPath = "scenes/build.json";

std::string JoinLines(const std::vector<LoadProblem>& problems) {
    std::string text;
    for (const LoadProblem& p : problems) {
        if (!text.empty()) text += '\n';
        text += p.ToString();
    }
    return text;
}

}  // namespace

std::string LoadProblem::ToString() const {
    // One line whatever the file holds: keys and names may contain line breaks.
    constexpr std::size_t kWhole = std::string::npos;
    std::string line = Printable(file, kWhole) + ":";
    if (!location.empty()) line += Printable(location, kWhole) + ":";
    return line + " " + Printable(message, kWhole);
}

std::string SceneFileSource::ScenePath(std::string_view name) { return "scenes/" + std::string(name) + ".scene.json"; }

SceneFileSource::SceneFileSource(std::filesystem::path contentDir, Log& log)
    : contentDir_(std::move(contentDir)), log_(log), content_(contentDir_) {
    ReadBuildList();
    for (const LoadProblem& p : buildListProblems_) log_.Error(p.ToString());
}

SceneFileSource::~SceneFileSource() = default;

void SceneFileSource::ReadBuildList() {
    const std::string file = content_.Display(kBuildListPath);
    auto problem = [&](std::string location, std::string message) {
        buildListProblems_.push_back({file, std::move(location), std::move(message)});
    };
    std::string text, error;
    if (!content_.ReadText(kBuildListPath, text, error)) {
        problem("", "cannot read the build list: " + error);
        return;
    }
    JsonParseResult parsed = ParseJsonStrict(text, kMaxJsonDepth);
    for (JsonIssue& issue : parsed.issues) problem(std::move(issue.location), std::move(issue.message));
    if (!parsed.ok) return;
    const Json& doc = parsed.value;
    if (!doc.is_object()) {
        problem("", "the build list is one JSON object {\"first\": NAME, \"scenes\": [NAMES]}, got " +
                        codec::DescribeJson(doc));
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "first" && it.key() != "scenes")
            problem(PointerKey("", it.key()),
                    "unknown key " + Quoted(it.key()) + " (the build list has \"first\" and \"scenes\")");

    auto scenes = doc.find("scenes");
    if (scenes == doc.end()) {
        problem("", "the build list has no \"scenes\"");
    } else if (!scenes->is_array()) {
        problem("/scenes", "expected an array of scene names, got " + codec::DescribeJson(*scenes));
    } else {
        for (std::size_t i = 0; i < scenes->size(); ++i) {
            const Json& entry = (*scenes)[i];
            std::string where = PointerIndex("/scenes", i);
            if (!entry.is_string()) {
                problem(where, "expected a scene name, got " + codec::DescribeJson(entry));
                continue;
            }
            const std::string& name = entry.get_ref<const std::string&>();
            int earlier = buildList_.IndexOf(name);
            buildList_.scenes.push_back(name);
            if (earlier >= 0) {
                problem(where, "scene " + Quoted(name) + " is listed twice (first at /scenes/" +
                                   std::to_string(earlier) + ")");
                continue;
            }
            if (std::string why = FileNameProblem(name); !why.empty()) {
                problem(where, "scene name " + Quoted(name) + " cannot name a file: " + why);
                continue;
            }
            if (const std::string why = content_.FileProblem(ScenePath(name)); !why.empty()) {
                missingScenes_.push_back(name);
                const std::string file = Printable(content_.Display(ScenePath(name)), 300);
                problem(where, why == "no such file" ? "scene " + Quoted(name) + " has no file " + file
                                                     : "scene " + Quoted(name) + ": " + file + " cannot be read: " + why);
            }
        }
    }

    auto first = doc.find("first");
    if (first == doc.end()) {
        problem("", "the build list has no \"first\"");
    } else if (!first->is_string()) {
        problem("/first", "expected a scene name, got " + codec::DescribeJson(*first));
    } else {
        buildList_.first = first->get<std::string>();
        if (!buildList_.Contains(buildList_.first))
            problem("/first", "the first scene " + Quoted(buildList_.first) + " is not in \"scenes\"");
    }
}

std::unique_ptr<Scene> SceneFileSource::Build(Engine& engine, const std::string& name, std::string& error) {
    std::vector<LoadProblem> problems;
    std::unique_ptr<Scene> scene = BuildNamed(engine, name, problems);
    if (!scene) error = JoinLines(problems);
    return scene;
}

std::unique_ptr<Scene> SceneFileSource::BuildNamed(Engine& engine, const std::string& name,
                                                   std::vector<LoadProblem>& problems) {
    if (!buildList_.Contains(name)) {
        problems.push_back({content_.Display(kBuildListPath), "",
                            "scene " + Quoted(name) + " is not in the build list"});
        return nullptr;
    }
    const std::string relative = ScenePath(name);
    if (std::string why = FileNameProblem(name); !why.empty()) {
        problems.push_back({content_.Display(kBuildListPath), "",
                            "scene name " + Quoted(name) + " cannot name a file: " + why});
        return nullptr;
    }
    const std::string file = content_.Display(relative);
    std::string text, error;
    if (!content_.ReadText(relative, text, error)) {
        problems.push_back({file, "", "cannot read the scene file: " + error});
        return nullptr;
    }
    return BuildDocument(engine, text, &text, file, name, problems);
}

std::unique_ptr<Scene> SceneFileSource::BuildFromText(Engine& engine, std::string_view text, const std::string& file,
                                                      std::vector<LoadProblem>& problems) {
    return BuildDocument(engine, text, nullptr, file, {}, problems);
}

std::unique_ptr<Scene> SceneFileSource::BuildDocument(Engine& engine, std::string_view view, std::string* text,
                                                      const std::string& file, std::string_view expectedName,
                                                      std::vector<LoadProblem>& problems) {
    const std::size_t before = problems.size();
    if (!spareTree_) spareTree_ = std::make_unique<JsonTree>();
    JsonTreeResult parsed = ParseJsonTree(view, kMaxJsonDepth, std::move(*spareTree_));
    if (text) std::string().swap(*text);
    for (JsonIssue& issue : parsed.issues) problems.push_back({file, std::move(issue.location), std::move(issue.message)});
    struct GiveBack {
        JsonTree& from;
        JsonTree& to;
        ~GiveBack() {
            from.Clear();
            to = std::move(from);
        }
    } giveBack{parsed.tree, *spareTree_};
    if (!parsed.ok) return nullptr;

    const JsonTree& tree = parsed.tree;
    std::string sceneName(expectedName);
    if (sceneName.empty() && tree.IsObject(tree.root()))
        if (JsonTree::Node n = tree.Find(tree.root(), "name"); n != JsonTree::kNone && tree.IsString(n))
            sceneName = std::string(tree.String(n));

    auto scene = std::make_unique<Scene>(engine, sceneName);
    try {
        SceneReader reader(*scene, content_, problems);
        reader.Read(tree, file, expectedName);
    } catch (const std::exception& ex) {
        problems.push_back({file, "", std::string("internal error while loading: ") + Printable(ex.what(), 200)});
    }
    if (problems.size() > before) return nullptr;
    return scene;
}

std::vector<LoadProblem> SceneFileSource::CheckAll(Engine& scratch) {
    std::vector<LoadProblem> all;
    std::set<std::string> seen;
    auto add = [&](const LoadProblem& p) {
        if (seen.insert(p.ToString()).second) all.push_back(p);
    };
    for (const LoadProblem& p : buildListProblems_) add(p);
    std::set<std::string> checked;
    for (const std::string& name : buildList_.scenes) {
        if (!checked.insert(name).second) continue;
        if (!FileNameProblem(name).empty()) continue;  // reported with the build list
        if (std::find(missingScenes_.begin(), missingScenes_.end(), name) != missingScenes_.end()) continue;
        std::vector<LoadProblem> problems;
        std::unique_ptr<Scene> scene = BuildNamed(scratch, name, problems);
        scene.reset();  // never started: no hooks run
        for (const LoadProblem& p : problems) add(p);
    }
    return all;
}

}  // namespace engine
