#include "platform/scenefile/scene_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/core/scene.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/scenefile/asset_path.hpp"
#include "platform/scenefile/content_files.hpp"
#include "platform/scenefile/json_location.hpp"
#include "platform/scenefile/json_tree.hpp"
#include "platform/scenefile/picture_name.hpp"
#include "platform/scenefile/spelling.hpp"
#include "platform/scenefile/strict_json.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {

using Json = nlohmann::json;
using Node = JsonTree::Node;
constexpr Node kNone = JsonTree::kNone;

namespace {

const std::vector<std::string_view> kSceneKeys = {"name", "templates", "objects"};
// In the order of ReadObject's key slots.
const std::vector<std::string_view> kObjectKeys = {"id",       "name",  "tag",  "layer",      "active",  "position",
                                                   "rotation", "scale", "rect", "components", "children"};
const std::vector<std::string_view> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"};
const std::vector<std::string_view> kActionKeys = {"target", "component", "call", "arg"};

bool Contains(const std::vector<std::string_view>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string Describe(const Json& v) { return codec::DescribeJson(v); }
std::string Describe(const JsonTree& t, Node n) {
    if (t.IsArray(n)) return "an array of " + std::to_string(t.Size(n));
    if (t.IsObject(n)) return "an object";
    return codec::DescribeJson(t.ToJson(n));
}

std::string KeyList(const std::vector<std::string_view>& keys) {
    std::string s;
    for (std::size_t i = 0; i < keys.size(); ++i) s += (i ? ", \"" : "\"") + std::string(keys[i]) + "\"";
    return s;
}

const Json* Member(const Json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Objects found by the IDs that references use, within one scope: the scene's own objects
// or the objects of one template. Most references name ids; the table of paths is made
// from the objects the first time a reference is not an id.
// Objects by id, in the order the file gives them, found through a table of open
// addressing (one list and one table for the whole file, not an allocation per id).
class IdTable {
public:
    struct Entry {
        std::string_view id;  // in the file's JsonTree
        GameObject* object;
        Node node;  // the object's, for messages
        std::size_t hash;
    };
    // The entry of id, made with object and node if it is new; and whether it is.
    std::pair<const Entry*, bool> Insert(std::string_view id, GameObject* object, Node node) {
        const std::size_t hash = std::hash<std::string_view>{}(id);
        if ((entries_.size() + 1) * 2 > slots_.size()) Grow();
        std::size_t i = hash & (slots_.size() - 1);
        for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
            const Entry& e = entries_[slots_[i] - 1];
            if (e.hash == hash && e.id == id) return {&e, false};
        }
        entries_.push_back({id, object, node, hash});
        slots_[i] = static_cast<std::uint32_t>(entries_.size());
        return {&entries_.back(), true};
    }
    const Entry* Find(std::string_view id) const {
        if (slots_.empty()) return nullptr;
        const std::size_t hash = std::hash<std::string_view>{}(id);
        for (std::size_t i = hash & (slots_.size() - 1); slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
            const Entry& e = entries_[slots_[i] - 1];
            if (e.hash == hash && e.id == id) return &e;
        }
        return nullptr;
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void Grow() {
        slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            std::size_t i = entries_[k].hash & (slots_.size() - 1);
            while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = static_cast<std::uint32_t>(k + 1);
        }
    }
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // an entry's place + 1; 0 for none. Size: a power of two
};

struct Scope {
    std::string file;
    const JsonTree* tree = nullptr;  // of the file
    std::string templateName;  // empty for the scene's objects
    IdTable ids;
    struct Placed {
        GameObject* object;
        std::string_view id;  // its id, or empty
    };
    std::vector<Placed> members;  // in reading order
    struct PathEntry {
        GameObject* plain = nullptr;  // the first object without an id at this path
        int plainCount = 0;
        std::string id;  // the id of an object at this path that has one
    };
    mutable std::unordered_map<std::string, PathEntry> paths;
    mutable std::size_t pathsOf = 0;  // how many members paths holds

    const std::unordered_map<std::string, PathEntry>& Paths() const {
        for (; pathsOf < members.size(); ++pathsOf) {
            const Placed& m = members[pathsOf];
            PathEntry& entry = paths[m.object->path()];
            if (!m.id.empty()) {
                if (entry.id.empty()) entry.id = std::string(m.id);
            } else if (entry.plainCount++ == 0) {
                entry.plain = m.object;
            }
        }
        return paths;
    }
};

// A component whose fields are set once every object exists.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    Node entry;
    Scope* scope;
    std::string Pointer() const { return scope->tree->Pointer(entry); }
};

struct TemplateUnit {
    enum class State { Pending, Loading, Ready, Failed };
    std::string name;
    Node node = kNone;                    // its object
    std::unique_ptr<JsonTree> ownedTree;  // the document of a template file
    State state = State::Pending;
    std::string failure;  // why it cannot be used, once Failed
    GameObject* root = nullptr;
    Scope scope;
};

bool HasComponentOf(const GameObject& o, const TypeInfo& type, Component** found = nullptr) {
    for (const auto& c : o.components()) {
        if (c->isRemoved() || !type.isInstance || !type.isInstance(*c)) continue;
        if (found) *found = c.get();
        return true;
    }
    return false;
}

std::string OperationNames(const TypeInfo& type) {
    std::string names;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& op : t->operations) names += (names.empty() ? "" : ", ") + op.name;
    return names.empty() ? " (it has no operations)" : " (it has: " + names + ")";
}

std::string ArgName(ArgKind kind, const OperationInfo* op) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Bool: return "true or false";
        case ArgKind::Int: return "an integer";
        case ArgKind::Float: return "a number";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object reference {\"ref\": ID}";
        case ArgKind::Component: {
            const TypeInfo* t = op ? codec::RegisteredTypeOf(op->argComponentType) : nullptr;
            return "a component reference {\"ref\": ID, \"component\": \"" + (t ? t->name : std::string("TYPE")) + "\"}";
        }
    }
    return "an argument";
}

}  // namespace

class SceneReader::Impl {
public:
    Impl(Scene& scene, const ContentFiles& content, std::vector<LoadProblem>& problems)
        : scene_(scene), content_(content), problems_(problems) {}

    void Read(const JsonTree& doc, const std::string& file, std::string_view expectedName);

private:
    class Context;

    void Problem(const std::string& file, std::string location, std::string message) {
        problems_.push_back({file, std::move(location), std::move(message)});
    }

    GameObject* ReadObject(Node j, Scope& scope, Transform* parent, int depth, bool asTemplate,
                           std::vector<PendingComponent>& pending);
    void RegisterIds(Node id, Node object, GameObject& o, Scope& scope);
    void ReadRect(Node j, GameObject& o, const Scope& scope);
    bool ReadNumbers(Node v, float* out, int count, const Scope& scope);
    const std::vector<const FieldInfo*>& FieldsOf(const TypeInfo& type);
    void ReadComponent(Node entry, GameObject& o, Scope& scope, std::vector<PendingComponent>& pending);
    void ReadFields(const PendingComponent& p);
    void CheckRules(const PendingComponent& p);

    GameObject* Template(const std::string& name, FieldError& e);
    TemplateUnit* OpenTemplateFile(const std::string& name, FieldError& e);
    GameObject* Lookup(const Scope& scope, const Json& id, FieldError& e);
    // " (did you mean 'X'?)" while the file's allowance of hints lasts: a file full of
    // mistakes must not make the loader compare every word with every candidate.
    std::string Hint(std::string_view word, const std::vector<std::string_view>& candidates) {
        if (hintsLeft_ <= 0) return {};
        --hintsLeft_;
        return DidYouMean(word, candidates);
    }
    std::string TypeHint(std::string_view typeName);

    Scene& scene_;
    const ContentFiles& content_;
    std::vector<LoadProblem>& problems_;
    std::map<std::string, std::unique_ptr<TemplateUnit>, std::less<>> templates_;
    std::vector<TemplateUnit*> loading_;  // templates being read, outermost first
    std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> fields_;  // base fields first
    int hintsLeft_ = 64;
    std::vector<std::pair<std::size_t, Node>> givenScratch_;  // kept by ReadFields
};

// What component fields see while being read: references resolve in one scope.
class SceneReader::Impl::Context : public FieldReadContext {
public:
    Context(Impl& reader, Scope& scope) : r_(reader), scope_(scope) {}

    // Problems beyond the first one a read reports (action lists report every bad entry).
    std::vector<FieldError> extra;

    bool ResolveObject(const Json& v, GameObject*& out, FieldError& e) override {
        out = nullptr;
        if (v.is_null()) return true;
        if (!v.is_object()) {
            e.message = "expected an object reference {\"ref\": ID} or {\"template\": NAME} or null, got " + Describe(v);
            return false;
        }
        const Json* ref = Member(v, "ref");
        const Json* tmpl = Member(v, "template");
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "ref" || it.key() == "template") continue;
            e.where = PointerKey("", it.key());
            e.message = it.key() == "component"
                            ? "this field holds an object, not a component; leave out \"component\""
                            : "unknown key " + Quoted(it.key()) + " in an object reference";
            return false;
        }
        if (ref && tmpl) {
            e.message = "an object reference has either \"ref\" or \"template\", not both";
            return false;
        }
        if (ref) {
            out = r_.Lookup(scope_, *ref, e);
            return out != nullptr;
        }
        if (tmpl) return ReadTemplate(*tmpl, out, e);
        e.message = "an object reference needs \"ref\" or \"template\"";
        return false;
    }

    bool ResolveComponent(const Json& v, const TypeInfo& expected, Component*& out, FieldError& e) override {
        out = nullptr;
        if (v.is_null()) return true;
        if (!v.is_object()) {
            e.message = "expected a component reference {\"ref\": ID, \"component\": \"" + expected.name +
                        "\"} or null, got " + Describe(v);
            return false;
        }
        const Json* ref = Member(v, "ref");
        const Json* tmpl = Member(v, "template");
        const Json* type = Member(v, "component");
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it.key() == "ref" || it.key() == "template" || it.key() == "component") continue;
            e.where = PointerKey("", it.key());
            e.message = "unknown key " + Quoted(it.key()) + " in a component reference";
            return false;
        }
        if ((ref != nullptr) == (tmpl != nullptr)) {
            e.message = ref ? "a component reference has either \"ref\" or \"template\", not both"
                            : "a component reference needs \"ref\" and \"component\"";
            return false;
        }
        if (!type) {
            e.message = "a component reference needs \"component\": {\"ref\": ID, \"component\": \"" + expected.name +
                        "\"}";
            return false;
        }
        if (!type->is_string()) {
            e.where = "/component";
            e.message = "expected a component type name, got " + Describe(*type);
            return false;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* named = TypeRegistry::Global().Find(typeName);
        if (!named) {
            e.where = "/component";
            e.message = "unknown component type " + Quoted(typeName) + r_.TypeHint(typeName);
            return false;
        }
        if (!named->IsA(expected)) {
            e.where = "/component";
            e.message = "this field takes a " + expected.name + " component; " + named->name + " is not one";
            return false;
        }
        GameObject* o = nullptr;
        if (ref) {
            o = r_.Lookup(scope_, *ref, e);
            if (!o) return false;
        } else if (!ReadTemplate(*tmpl, o, e)) {
            return false;
        }
        if (!HasComponentOf(*o, *named, &out)) {
            e.message = "object " + Quoted(o->path()) + " has no " + named->name + " component";
            return false;
        }
        return true;
    }

    bool CheckAssetPath(const std::string& path, FieldError& e) override {
        if (IsPictureName(path)) {
            std::string unknown;
            if (ParsePictureName(path, unknown)) return true;
            e.message = unknown;
            return false;
        }
        std::string why = AssetPathProblem(path);
        if (why.empty()) return true;
        e.message = "unsafe asset path " + Quoted(path) + ": " + why;
        return false;
    }

    bool ReadActions(const Json& v, ActionList& out, FieldError& e) override {
        if (v.is_null()) {
            out.actions.clear();
            return true;
        }
        if (!v.is_array()) {
            e.message = "expected an action list (an array of {\"target\", \"call\"} entries), got " + Describe(v);
            return false;
        }
        std::vector<Action> actions;
        std::vector<FieldError> errors;
        for (std::size_t i = 0; i < v.size(); ++i) {
            Action a;
            FieldError entryError;
            if (ReadAction(v[i], a, entryError)) {
                actions.push_back(std::move(a));
            } else {
                entryError.where = PointerIndex("", i) + entryError.where;
                errors.push_back(std::move(entryError));
            }
        }
        if (errors.empty()) {
            out.actions = std::move(actions);
            return true;
        }
        e = errors.front();
        extra.insert(extra.end(), errors.begin() + 1, errors.end());
        return false;
    }

private:
    bool ReadTemplate(const Json& name, GameObject*& out, FieldError& e) {
        if (!name.is_string()) {
            e.where = "/template";
            e.message = "expected a template name, got " + Describe(name);
            return false;
        }
        out = r_.Template(name.get_ref<const std::string&>(), e);
        return out != nullptr;
    }

    bool ReadAction(const Json& entry, Action& a, FieldError& e) {
        if (!entry.is_object()) {
            e.message = "expected an action {\"target\": ID, \"call\": OPERATION}, got " + Describe(entry);
            return false;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (Contains(kActionKeys, it.key())) continue;
            e.where = PointerKey("", it.key());
            e.message = "unknown key " + Quoted(it.key()) + " in an action (an action has " + KeyList(kActionKeys) +
                        ")" + r_.Hint(it.key(), kActionKeys);
            return false;
        }
        const Json* target = Member(entry, "target");
        const Json* call = Member(entry, "call");
        const Json* component = Member(entry, "component");
        const Json* arg = Member(entry, "arg");
        if (!target || !call) {
            e.message = std::string("an action needs ") + (!target ? "\"target\"" : "\"call\"");
            return false;
        }
        GameObject* o = r_.Lookup(scope_, *target, e);
        if (!o) {
            e.where = "/target" + e.where;
            return false;
        }
        if (!call->is_string()) {
            e.where = "/call";
            e.message = "expected an operation name, got " + Describe(*call);
            return false;
        }
        const std::string& callName = call->get_ref<const std::string&>();
        ArgKind kind = ArgKind::None;
        const OperationInfo* op = nullptr;
        if (component) {
            if (!component->is_string()) {
                e.where = "/component";
                e.message = "expected a component type name, got " + Describe(*component);
                return false;
            }
            const std::string& typeName = component->get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::Global().Find(typeName);
            if (!type) {
                e.where = "/component";
                e.message = "unknown component type " + Quoted(typeName) + r_.TypeHint(typeName);
                return false;
            }
            if (!HasComponentOf(*o, *type)) {
                e.where = "/component";
                e.message = "object " + Quoted(o->path()) + " has no " + type->name + " component";
                return false;
            }
            op = type->FindOperation(callName);
            if (!op) {
                ArgKind ignored;
                e.where = "/call";
                e.message = type->name + " has no operation " + Quoted(callName) + OperationNames(*type);
                if (ActionList::IsObjectOperation(callName, ignored))
                    e.message += "; " + callName + " is an operation of the object: leave out \"component\"";
                return false;
            }
            kind = op->arg;
            a.component = type;
            a.operation = op;
        } else {
            if (!ActionList::IsObjectOperation(callName, kind)) {
                e.where = "/call";
                e.message = Quoted(callName) +
                            " is not an operation of the object (that is SetActive); name a \"component\" to call "
                            "one of its operations";
                return false;
            }
            a.objectOperation = callName;
        }
        a.target = o->ref();
        a.arg.kind = kind;
        const std::string opName = callName;
        if (!arg) {
            if (kind == ArgKind::None || kind == ArgKind::Float) return true;
            e.message = opName + " needs an argument: \"arg\": " + ArgName(kind, op);
            return false;
        }
        a.hasArg = true;
        FieldError argError;
        bool ok = true;
        switch (kind) {
            case ArgKind::None:
                e.where = "/arg";
                e.message = opName + " takes no argument";
                return false;
            case ArgKind::Bool: ok = codec::ReadBool(*arg, a.arg.b, argError); break;
            case ArgKind::Int: ok = codec::ReadInt(*arg, a.arg.i, argError); break;
            case ArgKind::Float: ok = codec::ReadFloat(*arg, a.arg.f, argError); break;
            case ArgKind::String: ok = codec::ReadString(*arg, a.arg.s, argError); break;
            case ArgKind::Object: {
                GameObject* target = nullptr;
                ok = ResolveObject(*arg, target, argError);
                if (ok && target) a.arg.object = target->ref();
                break;
            }
            case ArgKind::Component: {
                const TypeInfo* expected = codec::RegisteredTypeOf(op->argComponentType);
                if (!expected) {
                    argError.message = "the argument's component type is not registered";
                    ok = false;
                    break;
                }
                Component* c = nullptr;
                ok = ResolveComponent(*arg, *expected, c, argError);
                if (ok && c) a.arg.component = c->ref();
                break;
            }
        }
        if (ok) return true;
        e.where = "/arg" + argError.where;
        e.message = "wrong argument for " + opName + " (it takes " + ArgName(kind, op) + "): " + argError.message;
        return false;
    }

    Impl& r_;
    Scope& scope_;
};

// ---- Reading ---------------------------------------------------------------------------

namespace {

std::vector<std::string_view> TypeNames() {
    std::vector<std::string_view> names;
    for (const TypeInfo* t : TypeRegistry::Global().All()) names.push_back(t->name);
    return names;
}

}  // namespace

void SceneReader::Impl::Read(const JsonTree& tree, const std::string& file, std::string_view expectedName) {
    const std::size_t before = problems_.size();
    const Node doc = tree.root();
    if (!tree.IsObject(doc)) {
        Problem(file, "", "a scene file holds one JSON object, got " + Describe(tree, doc));
        return;
    }
    for (std::size_t i = 0; i < tree.Size(doc); ++i) {
        const std::string_view key = tree.Key(doc, i);
        if (!Contains(kSceneKeys, key))
            Problem(file, PointerKey("", key),
                    "unknown key " + Quoted(key) + " (a scene file has " + KeyList(kSceneKeys) + ")" +
                        Hint(key, kSceneKeys));
    }

    const Node name = tree.Find(doc, "name");
    if (name == kNone) Problem(file, "", "the scene has no \"name\"");
    else if (!tree.IsString(name)) Problem(file, "/name", "expected a string, got " + Describe(tree, name));
    else if (!expectedName.empty() && tree.String(name) != expectedName)
        Problem(file, "/name",
                "the scene is named " + Quoted(tree.String(name)) + " but its file is for " + Quoted(expectedName));

    if (const Node templates = tree.Find(doc, "templates"); templates != kNone) {
        if (!tree.IsObject(templates)) {
            Problem(file, "/templates", "expected an object of named templates, got " + Describe(tree, templates));
        } else {
            for (std::size_t i = 0; i < tree.Size(templates); ++i) {
                const std::string_view key = tree.Key(templates, i);
                if (key.empty()) {
                    Problem(file, PointerKey("/templates", key), "a template needs a name");
                    continue;
                }
                auto unit = std::make_unique<TemplateUnit>();
                unit->name = std::string(key);
                unit->node = tree.Value(templates, i);
                unit->scope.file = file;
                unit->scope.tree = &tree;
                templates_.emplace(unit->name, std::move(unit));
            }
        }
    }

    Scope sceneScope;
    sceneScope.file = file;
    sceneScope.tree = &tree;
    std::vector<PendingComponent> pending;
    if (const Node objects = tree.Find(doc, "objects"); objects != kNone) {
        if (!tree.IsArray(objects)) {
            Problem(file, "/objects", "expected an array of objects, got " + Describe(tree, objects));
        } else {
            for (std::size_t i = 0; i < tree.Size(objects); ++i)
                ReadObject(tree.Item(objects, i), sceneScope, nullptr, 1, false, pending);
        }
    }

    // The file's own templates are read whether or not anything refers to them.
    std::vector<std::string> own;
    for (const auto& [n, unit] : templates_) own.push_back(n);
    for (const std::string& n : own) {
        FieldError ignored;  // a failed template has reported its own problems
        Template(n, ignored);
    }

    for (const PendingComponent& p : pending) ReadFields(p);
    // Rules may look at other objects, so they wait for a file whose fields all read
    // cleanly: a field that failed would only show again as a broken rule elsewhere.
    if (problems_.size() == before)
        for (const PendingComponent& p : pending) CheckRules(p);
}

void SceneReader::Impl::CheckRules(const PendingComponent& p) {
    for (const TypeInfo* t = p.type; t; t = t->base)
        for (const TypeInfo::Rule& rule : t->rules) {
            std::string message;
            try {
                message = rule.check(*p.component);
            } catch (const std::exception& ex) {
                message = std::string("checking the component failed: ") + Printable(ex.what(), 200);
            }
            if (message.empty()) continue;
            Problem(p.scope->file, rule.field.empty() ? p.Pointer() : PointerKey(p.Pointer(), rule.field),
                    p.type->name + " on " + Quoted(p.component->gameObject().path()) + ": " + message);
        }
}

GameObject* SceneReader::Impl::ReadObject(Node j, Scope& scope, Transform* parent, int depth, bool asTemplate,
                                          std::vector<PendingComponent>& pending) {
    const JsonTree& t = *scope.tree;
    auto at_ = [&](Node n) { return t.Pointer(n); };
    if (!t.IsObject(j)) {
        Problem(scope.file, at_(j), "expected an object, got " + Describe(t, j));
        return nullptr;
    }
    if (depth > kMaxObjectDepth) {
        Problem(scope.file, at_(j), "objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep");
        return nullptr;
    }
    // One pass over the keys; each known key lands in its slot (kObjectKeys order).
    enum Key { kId, kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kRect, kComponents, kChildren, kKeyCount };
    std::array<Node, kKeyCount> at;
    at.fill(kNone);
    for (std::size_t i = 0; i < t.Size(j); ++i) {
        const std::string_view key = t.Key(j, i);
        std::size_t k = 0;
        while (k < kKeyCount && key != kObjectKeys[k]) ++k;
        if (k < kKeyCount) at[k] = t.Value(j, i);
        else
            Problem(scope.file, at_(t.Value(j, i)), "unknown key " + Quoted(key) + " in an object" + Hint(key, kObjectKeys));
    }

    std::string name;
    if (at[kName] == kNone) Problem(scope.file, at_(j), "the object has no \"name\"");
    else if (!t.IsString(at[kName])) Problem(scope.file, at_(at[kName]), "expected a string, got " + Describe(t, at[kName]));
    else if (t.String(at[kName]).find('/') != std::string_view::npos)
        Problem(scope.file, at_(at[kName]), "an object's name cannot hold '/', which stands between the names of a path");
    else name = std::string(t.String(at[kName]));

    GameObject& o = asTemplate ? scene_.CreateTemplateObject(std::move(name)) : scene_.CreateObject(std::move(name), parent);
    if (asTemplate && parent) o.transform().SetParent(parent, false);
    RegisterIds(at[kId], j, o, scope);

    if (const Node tag = at[kTag]; tag != kNone) {
        if (t.IsString(tag)) o.SetTag(std::string(t.String(tag)));
        else Problem(scope.file, at_(tag), "expected a string, got " + Describe(t, tag));
    }
    if (const Node layer = at[kLayer]; layer != kNone) {
        FieldError e;
        int value = 0;
        if (!codec::ReadInt(t.ToJson(layer), value, e)) Problem(scope.file, at_(layer), e.message);
        else if (value < 0 || value > 31)
            Problem(scope.file, at_(layer), "layer " + std::to_string(value) + " is outside 0..31");
        else o.SetLayer(value);
    }
    if (const Node active = at[kActive]; active != kNone) {
        if (t.IsBoolean(active)) o.SetActive(t.Boolean(active));
        else Problem(scope.file, at_(active), "expected true or false, got " + Describe(t, active));
    }
    float v[3];
    if (const Node p = at[kPosition]; p != kNone && ReadNumbers(p, v, 3, scope))
        o.transform().SetLocalPosition(Vec3(v[0], v[1], v[2]));
    if (const Node r = at[kRotation]; r != kNone && ReadNumbers(r, v, 3, scope))
        o.transform().SetLocalRotation(Euler(Vec3(v[0], v[1], v[2])));
    if (const Node sc = at[kScale]; sc != kNone && ReadNumbers(sc, v, 3, scope))
        o.transform().SetLocalScale(Vec3(v[0], v[1], v[2]));
    if (const Node rect = at[kRect]; rect != kNone) ReadRect(rect, o, scope);

    if (const Node components = at[kComponents]; components != kNone) {
        if (!t.IsArray(components)) {
            Problem(scope.file, at_(components), "expected an array of components, got " + Describe(t, components));
        } else {
            for (std::size_t i = 0; i < t.Size(components); ++i) ReadComponent(t.Item(components, i), o, scope, pending);
        }
    }
    if (const Node children = at[kChildren]; children != kNone) {
        if (!t.IsArray(children)) {
            Problem(scope.file, at_(children), "expected an array of objects, got " + Describe(t, children));
        } else {
            for (std::size_t i = 0; i < t.Size(children); ++i)
                ReadObject(t.Item(children, i), scope, &o.transform(), depth + 1, asTemplate, pending);
        }
    }
    return &o;
}

void SceneReader::Impl::RegisterIds(Node id, Node object, GameObject& o, Scope& scope) {
    const JsonTree& t = *scope.tree;
    if (id != kNone) {
        if (!t.IsString(id) || t.String(id).empty()) {
            Problem(scope.file, t.Pointer(id), "expected a non-empty string, got " + Describe(t, id));
        } else {
            const std::string_view key = t.String(id);
            auto [entry, inserted] = scope.ids.Insert(key, &o, object);
            if (!inserted)
                Problem(scope.file, t.Pointer(id),
                        "duplicate id " + Quoted(key) + " (first given at " + Printable(t.Pointer(entry->node)) + ")");
            scope.members.push_back({&o, key});
            return;
        }
    }
    scope.members.push_back({&o, {}});
}

bool SceneReader::Impl::ReadNumbers(Node v, float* out, int count, const Scope& scope) {
    const JsonTree& t = *scope.tree;
    // Plain numbers in range are read from the tree; anything else goes through the codec,
    // which says what is wrong.
    if (t.IsArray(v) && t.Size(v) == static_cast<std::size_t>(count)) {
        bool plain = true;
        for (int i = 0; i < count && plain; ++i) {
            const Node item = t.Item(v, static_cast<std::size_t>(i));
            const double d = t.IsNumber(item) ? t.Number(item) : 0;
            plain = t.IsNumber(item) && std::isfinite(d) && std::abs(d) <= std::numeric_limits<float>::max() &&
                    (d == 0 || static_cast<float>(d) != 0);
            out[i] = static_cast<float>(d);
        }
        if (plain) return true;
    }
    float values[4] = {0, 0, 0, 0};
    FieldError e;
    if (!codec::ReadFloats(t.ToJson(v), values, count, count, e)) {
        Problem(scope.file, t.Pointer(v) + e.where, e.message);
        return false;
    }
    std::copy(values, values + count, out);
    return true;
}

void SceneReader::Impl::ReadRect(Node j, GameObject& o, const Scope& scope) {
    const JsonTree& t = *scope.tree;
    if (!t.IsObject(j)) {
        Problem(scope.file, t.Pointer(j), "expected an object with " + KeyList(kRectKeys) + ", got " + Describe(t, j));
        return;
    }
    RectLayout rect;
    for (std::size_t i = 0; i < t.Size(j); ++i) {
        const std::string_view k = t.Key(j, i);
        Vec2* target = k == "anchorMin"          ? &rect.anchorMin
                       : k == "anchorMax"        ? &rect.anchorMax
                       : k == "pivot"            ? &rect.pivot
                       : k == "anchoredPosition" ? &rect.anchoredPosition
                       : k == "sizeDelta"        ? &rect.sizeDelta
                                                 : nullptr;
        if (!target) {
            Problem(scope.file, t.Pointer(t.Value(j, i)),
                    "unknown key " + Quoted(k) + " in a rect (a rect has " + KeyList(kRectKeys) + ")" +
                        Hint(k, kRectKeys));
            continue;
        }
        float v[2];
        if (ReadNumbers(t.Value(j, i), v, 2, scope)) *target = Vec2(v[0], v[1]);
    }
    o.rect = rect;
}

void SceneReader::Impl::ReadComponent(Node entry, GameObject& o, Scope& scope, std::vector<PendingComponent>& pending) {
    const JsonTree& t = *scope.tree;
    if (!t.IsObject(entry)) {
        Problem(scope.file, t.Pointer(entry), "expected a component {\"type\": TYPE, ...}, got " + Describe(t, entry));
        return;
    }
    const Node type = t.Find(entry, "type");
    if (type == kNone) {
        Problem(scope.file, t.Pointer(entry), "the component has no \"type\"");
        return;
    }
    if (!t.IsString(type)) {
        Problem(scope.file, t.Pointer(type), "expected a component type name, got " + Describe(t, type));
        return;
    }
    const std::string_view typeName = t.String(type);
    const TypeInfo* info = TypeRegistry::Global().Find(typeName);
    if (!info) {
        Problem(scope.file, t.Pointer(type), "unknown component type " + Quoted(typeName) + TypeHint(typeName));
        return;
    }
    if (!info->factory) {
        Problem(scope.file, t.Pointer(type), "component type " + info->name + " is abstract and cannot be placed on an object");
        return;
    }
    bool enabled = true;
    if (const Node e = t.Find(entry, "enabled"); e != kNone) {
        if (t.IsBoolean(e)) enabled = t.Boolean(e);
        else Problem(scope.file, t.Pointer(e), "expected true or false, got " + Describe(t, e));
    }
    Component& c = o.AddComponent(info->factory());
    c.enabled = enabled;
    pending.push_back({&c, info, entry, &scope});
}

const std::vector<const FieldInfo*>& SceneReader::Impl::FieldsOf(const TypeInfo& type) {
    auto found = fields_.try_emplace(&type);
    std::vector<const FieldInfo*>& list = found.first->second;
    if (found.second) type.ForEachField([&](const FieldInfo& f) { list.push_back(&f); });
    return list;
}

void SceneReader::Impl::ReadFields(const PendingComponent& p) {
    const std::string& file = p.scope->file;
    const JsonTree& t = *p.scope->tree;
    const std::vector<const FieldInfo*>& fields = FieldsOf(*p.type);
    // Fields are set in the order the type declares them, so that a field whose setter
    // depends on another (a value clamped to a range) sees that one first.
    // The list of the last component read, kept (a field that reads a template reads its
    // components with a fresh one).
    std::vector<std::pair<std::size_t, Node>> given = std::move(givenScratch_);
    given.clear();
    for (std::size_t i = 0; i < t.Size(p.entry); ++i) {
        const std::string_view k = t.Key(p.entry, i);
        if (k == "type" || k == "enabled") continue;
        std::size_t index = 0;
        while (index < fields.size() && fields[index]->name != k) ++index;
        if (index < fields.size()) {
            given.emplace_back(index, t.Value(p.entry, i));
            continue;
        }
        std::vector<std::string_view> names;
        for (const FieldInfo* f : fields) names.push_back(f->name);
        Problem(file, t.Pointer(t.Value(p.entry, i)), p.type->name + " has no field " + Quoted(k) + Hint(k, names));
    }
    std::sort(given.begin(), given.end());
    Context ctx(*this, *p.scope);
    for (const auto& [index, node] : given) {
        const FieldInfo& f = *fields[index];
        FieldError e;
        ctx.extra.clear();
        bool ok = false;
        try {
            // The codecs read values through the DOM: each one is made for its read.
            const Json value = t.ToJson(node);
            ok = f.read(*p.component, value, ctx, e);
        } catch (const std::exception& ex) {
            e.where.clear();
            e.message = std::string("setting the field failed: ") + Printable(ex.what(), 200);
        }
        if (ok && ctx.extra.empty()) continue;
        std::string where = t.Pointer(node);
        if (!ok) Problem(file, where + e.where, e.message.empty() ? "expected " + f.typeName : e.message);
        for (const FieldError& x : ctx.extra) Problem(file, where + x.where, x.message);
    }
    givenScratch_ = std::move(given);
}

// ---- Templates and lookups ---------------------------------------------------------------

std::string SceneReader::Impl::TypeHint(std::string_view typeName) { return hintsLeft_ > 0 ? Hint(typeName, TypeNames()) : std::string(); }

GameObject* SceneReader::Impl::Template(const std::string& name, FieldError& e) {
    TemplateUnit* unit = nullptr;
    if (auto it = templates_.find(name); it != templates_.end()) unit = it->second.get();
    else unit = OpenTemplateFile(name, e);
    if (!unit) return nullptr;
    switch (unit->state) {
        case TemplateUnit::State::Ready: return unit->root;
        case TemplateUnit::State::Failed: e.message = unit->failure; return nullptr;
        case TemplateUnit::State::Loading: {
            std::string chain;
            bool inCycle = false;
            for (const TemplateUnit* u : loading_) {
                if (u == unit) inCycle = true;
                if (inCycle) chain += u->name + " -> ";
            }
            e.message = "template " + Quoted(name) + " refers to itself (" + Printable(chain + name, 400) + ")";
            return nullptr;
        }
        case TemplateUnit::State::Pending: break;
    }
    if (static_cast<int>(loading_.size()) >= kMaxTemplateChain) {
        e.message = "templates refer to templates more than " + std::to_string(kMaxTemplateChain) + " levels deep";
        return nullptr;
    }
    unit->state = TemplateUnit::State::Loading;
    unit->scope.templateName = name;
    loading_.push_back(unit);
    std::vector<PendingComponent> pending;
    const std::size_t before = problems_.size();
    unit->root = ReadObject(unit->node, unit->scope, nullptr, 1, true, pending);
    for (const PendingComponent& p : pending) ReadFields(p);
    if (problems_.size() == before)
        for (const PendingComponent& p : pending) CheckRules(p);
    loading_.pop_back();
    if (!unit->root) {
        unit->state = TemplateUnit::State::Failed;
        unit->failure = "template " + Quoted(name) + " could not be read";
        e.message = unit->failure;
        return nullptr;
    }
    scene_.AddTemplate(name, *unit->root);
    unit->state = TemplateUnit::State::Ready;
    return unit->root;
}

TemplateUnit* SceneReader::Impl::OpenTemplateFile(const std::string& name, FieldError&) {
    auto unit = std::make_unique<TemplateUnit>();
    unit->name = name;
    std::string why = FileNameProblem(name);
    std::string relative = "templates/" + name + ".json";
    if (!why.empty()) {
        unit->state = TemplateUnit::State::Failed;
        unit->failure = "unknown template " + Quoted(name) + ": not among this file's templates, and not a file name (" +
                        why + ")";
    } else if (!content_.IsFile(relative)) {
        unit->state = TemplateUnit::State::Failed;
        unit->failure = "unknown template " + Quoted(name) + ": not among this file's templates, and there is no " +
                        Printable(content_.Display(relative), 300);
    } else {
        unit->scope.file = content_.Display(relative);
        std::string text, error;
        if (!content_.ReadText(relative, text, error)) {
            unit->state = TemplateUnit::State::Failed;
            unit->failure = "template " + Quoted(name) + " cannot be read: " + error;
        } else {
            JsonTreeResult parsed = ParseJsonTree(text, kMaxJsonDepth);
            for (JsonIssue& issue : parsed.issues)
                Problem(unit->scope.file, std::move(issue.location), std::move(issue.message));
            if (!parsed.ok) {
                unit->state = TemplateUnit::State::Failed;
                unit->failure = "template " + Quoted(name) + " is not valid JSON";
            } else {
                unit->ownedTree = std::make_unique<JsonTree>(std::move(parsed.tree));
                unit->scope.tree = unit->ownedTree.get();
                unit->node = unit->ownedTree->root();
            }
        }
    }
    TemplateUnit* raw = unit.get();
    templates_.emplace(name, std::move(unit));
    return raw;
}

GameObject* SceneReader::Impl::Lookup(const Scope& scope, const Json& idValue, FieldError& e) {
    if (!idValue.is_string()) {
        e.message = "expected an id or path (a string), got " + Describe(idValue);
        return nullptr;
    }
    const std::string& id = idValue.get_ref<const std::string&>();
    if (const IdTable::Entry* found = scope.ids.Find(id)) return found->object;
    std::string inTemplate = scope.templateName.empty() ? "" : " in template " + Quoted(scope.templateName);
    const auto& paths = scope.Paths();
    if (auto it = paths.find(id); it != paths.end()) {
        const Scope::PathEntry& entry = it->second;
        if (entry.plainCount == 1) return entry.plain;
        if (entry.plainCount > 1) {
            e.message = "the path " + Quoted(id) + " names " + std::to_string(entry.plainCount) + " objects" +
                        inTemplate + "; give the one you mean an \"id\"";
            return nullptr;
        }
        e.message = "the object at " + Quoted(id) + " has the id " + Quoted(entry.id) + "; refer to it by its id";
        return nullptr;
    }
    std::vector<std::string_view> candidates;
    if (hintsLeft_ > 0) {
        for (const IdTable::Entry& entry : scope.ids.entries()) candidates.push_back(entry.id);
        for (const auto& [k, v] : paths)
            if (v.plainCount > 0) candidates.push_back(k);
    }
    e.message = "no object with the id or path " + Quoted(id) + inTemplate + Hint(id, candidates);
    return nullptr;
}

// ---- SceneReader -------------------------------------------------------------------------

SceneReader::SceneReader(Scene& scene, const ContentFiles& content, std::vector<LoadProblem>& problems)
    : impl_(std::make_unique<Impl>(scene, content, problems)) {}

SceneReader::~SceneReader() = default;

void SceneReader::Read(const JsonTree& document, const std::string& file, std::string_view expectedName) {
    impl_->Read(document, file, expectedName);
}

}  // namespace engine
