/*
 * Checks that what scene and template files point at exists: asset files, scenes of the build list
 * and emoji pictures drawn ahead. CheckContentReferences reads each distinct scene and then the
 * templates, and Walker goes down through objects, components and children. It carries a JSON
 * Pointer along, so that a problem can say where it was found. The type registry tells which
 * fields hold assets or actions, and two small tables tell which ones name scenes. Entries of an
 * unexpected shape are passed over without a report.
 */
#include "app/content_references.hpp"

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scenefile/content_files.hpp"
#include "platform/scenefile/picture_name.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace app {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Operations that load the scene their argument names.
struct SceneLoadingOp {
    const char* type;
    const char* operation;
};
// An operation that loads a scene is checked only when it has a row here. A row also covers types
// derived from the one it names.
constexpr SceneLoadingOp kSceneLoadingOps[] = {{"ScreenManager", "StartLevel"}};

// String-array fields whose non-empty entries name scenes after a prefix.
struct SceneNamingField {
    const char* type;
    const char* field;
    const char* prefix;
    const char* what;
};
// With the prefix "Viz", an entry "Cell" in the field "viz" must have a scene "VizCell" in the
// build list.
constexpr SceneNamingField kSceneNamingFields[] = {{"Scroll", "viz", "Viz", "carousel entry"}};

bool NamesMeshFile(const json& value) {
    if (!value.is_string()) return false;
    const std::string ext = fs::path(value.get<std::string>()).extension().string();
    return ext == ".gltf" || ext == ".glb";
}

// False when either type is unknown, so a table row whose type is not registered simply never
// matches.
bool IsA(const engine::TypeInfo* info, const char* name) {
    const engine::TypeInfo* wanted = engine::TypeRegistry::Global().Find(name);
    return info && wanted && info->IsA(*wanted);
}

// Appends to the caller's list and keeps references to it and to the source, so both must outlive
// the walker. Scene and Template are the ways in, because they set file_, the file named in the
// problems found below them.
class Walker {
public:
    Walker(const engine::SceneFileSource& source, std::vector<engine::LoadProblem>& problems)
        : source_(source), files_(source.contentDir()), problems_(problems) {}

    void Scene(const std::string& relative, const json& doc) {
        file_ = source_.DisplayPath(relative);
        if (!doc.is_object()) return;
        // Templates are keyed by name and objects are listed by index, which gives places such as
        // /templates/Pot/components/0 and /objects/2/children/1.
        if (auto t = doc.find("templates"); t != doc.end() && t->is_object())
            for (const auto& [name, object] : t->items()) Object(object, "/templates/" + Escape(name));
        if (auto o = doc.find("objects"); o != doc.end()) Objects(*o, "/objects");
    }

    void Template(const std::string& relative, const json& object) {
        file_ = source_.DisplayPath(relative);
        // A template file is itself the object, so its places start at the root, as in
        // /components/0.
        Object(object, "");
    }

private:
    static std::string Escape(const std::string& key) {
        std::string out;
        // JSON Pointer keeps '/' as its separator and '~' as its escape sign, so the key "a/b~c"
        // becomes "a~1b~0c". Going one character at a time keeps an escape just written from being
        // escaped again.
        for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        return out;
    }

    void Objects(const json& list, const std::string& at) {
        if (!list.is_array()) return;
        for (std::size_t i = 0; i < list.size(); ++i) Object(list[i], at + "/" + std::to_string(i));
    }

    void Object(const json& object, const std::string& at) {
        if (!object.is_object()) return;
        if (auto c = object.find("components"); c != object.end() && c->is_array())
            for (std::size_t i = 0; i < c->size(); ++i) Component((*c)[i], at + "/components/" + std::to_string(i));
        if (auto c = object.find("children"); c != object.end()) Objects(*c, at + "/children");
    }

    void Component(const json& entry, const std::string& at) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) return;
        const engine::TypeInfo* type = engine::TypeRegistry::Global().Find(entry["type"].get<std::string>());
        if (!type) return;  // the scene loader reports it
        for (const auto& [key, value] : entry.items()) {
            const engine::FieldInfo* field = type->FindField(key);
            if (!field) continue;
            const std::string where = at + "/" + Escape(key);
            if (field->kind == engine::FieldKind::Actions) Actions(value, where);
            // A mesh names a file only by its extension; "cube" and the like are built in.
            const bool mesh = field->typeName.rfind("mesh", 0) == 0;
            // Other asset fields are checked whatever they hold. For a mesh, "models/pot.glb" is
            // looked up as a file, while "cube" has no such extension and is left alone.
            if (field->kind == engine::FieldKind::Asset && (!mesh || NamesMeshFile(value))) Asset(value, where);
            if (field->kind == engine::FieldKind::Array && field->typeName == "array of asset path" && value.is_array())
                for (std::size_t i = 0; i < value.size(); ++i) Asset(value[i], where + "/" + std::to_string(i));
            for (const SceneNamingField& named : kSceneNamingFields)
                if (key == named.field && IsA(type, named.type) && value.is_array())
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        if (!value[i].is_string() || value[i].get<std::string>().empty()) continue;
                        const std::string suffix = value[i].get<std::string>();
                        // The two texts join in SceneName, for example as "carousel entry 'Cell'
                        // names scene 'VizCell', which is not in the build list".
                        SceneName(named.prefix + suffix, where + "/" + std::to_string(i),
                                  std::string(named.what) + " '" + suffix + "' names");
                    }
        }
    }

    void Actions(const json& list, const std::string& at) {
        if (!list.is_array()) return;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& a = list[i];
            // The keys are tested before they are read, because operator[] on a const json must
            // not be given a missing key. An action without an argument names no scene, so there
            // is nothing to check.
            if (!a.is_object() || !a.contains("component") || !a.contains("call") || !a.contains("arg")) continue;
            if (!a["component"].is_string() || !a["call"].is_string() || !a["arg"].is_string()) continue;
            const engine::TypeInfo* type = engine::TypeRegistry::Global().Find(a["component"].get<std::string>());
            const std::string call = a["call"].get<std::string>();
            for (const SceneLoadingOp& op : kSceneLoadingOps)
                if (call == op.operation && IsA(type, op.type))
                    SceneName(a["arg"].get<std::string>(), at + "/" + std::to_string(i) + "/arg",
                              std::string(op.operation) + " loads");
        }
    }

    void SceneName(const std::string& name, const std::string& at, const std::string& what) {
        if (source_.buildList().Contains(name)) return;
        problems_.push_back({file_, at, what + " scene '" + name + "', which is not in the build list"});
    }

    void Asset(const json& value, const std::string& at) {
        if (!value.is_string()) return;
        const std::string path = value.get<std::string>();
        if (path.empty()) return;
        // Must come before the file test, since a picture name is not a path in the content folder
        // and would be reported as a missing asset.
        if (engine::IsPictureName(path)) {
            DrawnAhead(path, at);
            return;
        }
        const std::string why = files_.FileProblem(path);
        if (why.empty()) return;
        // The comparison relies on the exact text FileProblem gives for a missing file. If that
        // wording changed, missing files would be reported as unreadable.
        problems_.push_back({file_, at,
                             why == "no such file"
                                 ? "asset '" + path + "' does not exist (" + source_.DisplayPath(path) + ")"
                                 : "asset '" + path + "' cannot be read (" + source_.DisplayPath(path) + "): " + why});
    }

    // An emoji is drawn from the font where the build can, else from its picture drawn
    // ahead in the content folder (the web page). The loader checks the name itself.
    void DrawnAhead(const std::string& path, const std::string& at) {
        std::string error;
        const auto picture = engine::ParsePictureName(path, error);
        if (!picture) return;
        const std::string drawn = engine::DrawnPicturePath(*picture);
        // Nothing is reported when there is no drawn path to look for or when the file there has
        // no problem.
        if (drawn.empty() || files_.FileProblem(drawn).empty()) return;
        problems_.push_back({file_, at,
                             "emoji '" + picture->name + "' has no picture drawn ahead (" + source_.DisplayPath(drawn) +
                                 "), which builds without colour emoji show; draw it with "
                                 "build/tools/sprout_draw_emoji CONTENT_FOLDER"});
    }

    const engine::SceneFileSource& source_;
    const engine::ContentFiles files_;
    std::vector<engine::LoadProblem>& problems_;
    std::string file_;
};

// Read as the loader reads it (inside the folder, regular, bounded); what does not read
// is the loader's to report.
bool ReadJson(const engine::ContentFiles& files, const std::string& relative, json& out) {
    std::string text, error;
    if (!files.ReadText(relative, text, error)) return false;
    // With the last argument false, bad JSON gives a discarded value instead of an exception, and
    // the next line turns that into false.
    out = json::parse(text, nullptr, false);
    return !out.is_discarded();
}

}  // namespace

std::vector<engine::LoadProblem> CheckContentReferences(const engine::SceneFileSource& source) {
    std::vector<engine::LoadProblem> problems;
    Walker walker(source, problems);
    const engine::ContentFiles files(source.contentDir());
    std::vector<std::string> seen;
    for (const std::string& name : source.buildList().scenes) {
        // A scene listed twice in the build list is walked once, so its problems are not reported
        // twice.
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
        seen.push_back(name);
        const std::string relative = engine::SceneFileSource::ScenePath(name);
        json doc;
        if (ReadJson(files, relative, doc)) walker.Scene(relative, doc);  // else the loader reports it
    }
    std::error_code ec;
    const fs::path templates = source.contentDir() / "templates";
    // A content folder without templates is fine and adds no problem. The templates are walked
    // whether or not a scene uses them.
    if (fs::is_directory(templates, ec)) {
        std::vector<fs::path> found;
        for (const auto& f : fs::directory_iterator(templates, ec))
            if (f.path().extension() == ".json") found.push_back(f.path());
        // The order of a directory listing is not specified; sorting makes the report come out the
        // same on each run.
        std::sort(found.begin(), found.end());
        for (const fs::path& f : found) {
            json doc;
            const std::string relative = "templates/" + f.filename().string();
            if (ReadJson(files, relative, doc)) walker.Template(relative, doc);
        }
    }
    return problems;
}

}  // namespace app
