// Bad scene files: each problem names the file, the JSON location and what is wrong, the
// build fails, and every problem of a file is reported.

#include <algorithm>

#include "platform/scenefile/loader_test.hpp"
#include "platform/scenefile/scene_reader.hpp"

namespace engine::loadertest {
namespace {

using ::testing::HasSubstr;

// Two objects every case may refer to: "a" (with a Label) and "b" (without), then the
// object under test at /objects/2.
std::string WithObject(std::string_view object) {
    // The argument is pasted in as raw JSON and not checked here, so a row can pass any fragment,
    // even a bare 7. The two fixed objects take indices 0 and 1, which is why the third is found
    // at /objects/2. Adding or reordering fixed objects would shift nearly every location in the
    // table.
    return R"({"name": "S", "objects": [{"id": "a", "name": "A", "components": [{"type": "Label"}]},)"
           R"( {"id": "b", "name": "B"}, )" +
           std::string(object) + "]}";
}

// Puts the fields after the "type" key of a Probe, the only component of the object, so a field's
// location is kField plus its key. The fields need at least one member and no trailing comma,
// because the text before them already ends in one. This object has no id; rows whose action has
// to target its own Probe build the object through WithObject and give it the id "p".
std::string WithProbe(std::string_view fields) {
    return WithObject(R"({"name": "P", "components": [{"type": "Probe", )" + std::string(fields) + "}]}");
}

// One row of the table: a scene text that must fail, and one problem that must be among those
// reported. The text may cause other problems as well without failing the row.
struct BadCase {
    // Shown when a row fails and also turned into the test's name. Since every character but
    // letters and digits becomes '_', two labels that differ only in punctuation would clash, and
    // GoogleTest wants the names of a suite to be unique.
    const char* label;
    std::string text;
    // Compared as a whole. It is a JSON Pointer such as /objects/2/tag once the text has been
    // parsed, line:column where parsing itself failed, and empty for the top-level value.
    std::string location;
    // Has to occur somewhere in the message, so a row can pin the telling words and leave out the
    // rest.
    std::string fragment;
};

// GoogleTest finds this operator when it prints a test's parameter. Without it a failing row would
// be shown as the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.label; }

// Ends in a slash so that a key, or a longer path such as "onEvent/0/arg", can be appended
// directly. It stands above the instantiation in the same file, so it is initialised before
// anything there can use it.
const std::string kField = "/objects/2/components/0/";

// Builds the table afresh on each call. A missing key is expected at the object that lacks it, as
// it has no place of its own: an action without "call" is reported at onEvent/0. An unknown key is
// reported at the key itself, and a vector entry of the wrong kind at its index, as in rotation/1.
// New rows should follow the same pattern.
std::vector<BadCase> BadCases() {
    return {
        // The text itself.
        {"malformed JSON", "{\n  \"name\": \"S\",\n  \"objects\": [,]\n}", "3:15", "malformed JSON at byte 32"},
        {"truncated text", R"({"name": "S", "objects": [)", "1:26", "unexpected end of input"},
        {"empty text", "", "1:0", "malformed JSON"},
        {"trailing garbage", R"({"name": "S"} x)", "1:15", "malformed JSON"},
        {"number too large for JSON", R"({"name": "S", "objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "1:58",
         "the number 1e999 is not finite"},
        {"key given twice", R"({"name": "S", "objects": [{"name": "A", "tag": "x", "tag": "y"}]})", "/objects/0/tag",
         "key 'tag' appears twice"},
        {"deep JSON nesting", std::string(300, '[') + std::string(300, ']'),
         [] {
             // The outermost array has the empty location and each "/0" steps one array further
             // in, so 256 steps lead to the 257th array, the first one past the limit. The 300
             // brackets of the text are enough to reach it.
             std::string p;
             for (int i = 0; i < 256; ++i) p += "/0";
             return p;
         }(),
         "JSON nests deeper than 256 levels"},

        // The scene and its objects.
        {"not an object", "[1, 2]", "", "a scene file holds one JSON object, got an array of 2"},
        {"unknown top-level key", R"({"name": "S", "objetcs": []})", "/objetcs",
         "unknown key 'objetcs' (a scene file has \"name\", \"templates\", \"objects\") (did you mean 'objects'?)"},
        {"scene without name", R"({"objects": []})", "", "the scene has no \"name\""},
        {"objects not an array", R"({"name": "S", "objects": {}})", "/objects", "expected an array of objects"},
        {"templates not an object", R"({"name": "S", "templates": []})", "/templates", "expected an object of named templates"},
        {"object not an object", WithObject("7"), "/objects/2", "expected an object, got the number 7"},
        {"object without name", WithObject("{}"), "/objects/2", "the object has no \"name\""},
        {"object name with a slash", WithObject(R"({"name": "a/b"})"), "/objects/2/name",
         "an object's name cannot hold '/', which stands between the names of a path"},
        {"name not a string", WithObject(R"({"name": 3})"), "/objects/2/name", "expected a string, got the number 3"},
        {"unknown object key", WithObject(R"({"name": "C", "positon": [0, 0, 0]})"), "/objects/2/positon",
         "unknown key 'positon' in an object (did you mean 'position'?)"},
        {"layer above 31", WithObject(R"({"name": "C", "layer": 32})"), "/objects/2/layer", "layer 32 is outside 0..31"},
        {"negative layer", WithObject(R"({"name": "C", "layer": -1})"), "/objects/2/layer", "layer -1 is outside 0..31"},
        {"layer not an integer", WithObject(R"({"name": "C", "layer": 1.5})"), "/objects/2/layer", "expected an integer"},
        {"tag not a string", WithObject(R"({"name": "C", "tag": true})"), "/objects/2/tag", "expected a string, got true"},
        {"active not a bool", WithObject(R"({"name": "C", "active": 1})"), "/objects/2/active", "expected true or false"},
        {"position too short", WithObject(R"({"name": "C", "position": [1, 2]})"), "/objects/2/position",
         "expected an array of 3 numbers, got an array of 2"},
        {"rotation entry not a number", WithObject(R"({"name": "C", "rotation": [0, "90", 0]})"),
         "/objects/2/rotation/1", "expected a number, got the string \"90\""},
        {"scale beyond float range", WithObject(R"({"name": "C", "scale": [1, 1e300, 1]})"), "/objects/2/scale/1",
         "out of range"},
        {"unknown rect key", WithObject(R"({"name": "C", "rect": {"size": [1, 1]}})"), "/objects/2/rect/size",
         "unknown key 'size' in a rect"},
        {"rect vector too long", WithObject(R"({"name": "C", "rect": {"pivot": [0, 0, 0]}})"), "/objects/2/rect/pivot",
         "expected an array of 2 numbers"},
        {"children not an array", WithObject(R"({"name": "C", "children": {"name": "D"}})"), "/objects/2/children",
         "expected an array of objects"},
        {"id not a string", WithObject(R"({"name": "C", "id": 4})"), "/objects/2/id", "expected a non-empty string"},
        {"empty id", WithObject(R"({"name": "C", "id": ""})"), "/objects/2/id", "expected a non-empty string"},
        {"duplicate id", WithObject(R"({"name": "C", "id": "a"})"), "/objects/2/id",
         "duplicate id 'a' (first given at /objects/0)"},
        {"duplicate id in a child", WithObject(R"({"name": "C", "children": [{"name": "D", "id": "b"}]})"),
         "/objects/2/children/0/id", "duplicate id 'b' (first given at /objects/1)"},

        // Components.
        {"components not an array", WithObject(R"({"name": "C", "components": {"type": "Label"}})"),
         "/objects/2/components", "expected an array of components"},
        {"component without type", WithObject(R"({"name": "C", "components": [{"text": "x"}]})"),
         "/objects/2/components/0", "the component has no \"type\""},
        {"unknown type", WithObject(R"({"name": "C", "components": [{"type": "Prob"}]})"), kField + "type",
         "unknown component type 'Prob' (did you mean 'Probe'?)"},
        {"abstract type", WithObject(R"({"name": "C", "components": [{"type": "Shape"}]})"), kField + "type",
         "component type Shape is abstract"},
        {"enabled not a bool", WithObject(R"({"name": "C", "components": [{"type": "Label", "enabled": "no"}]})"),
         kField + "enabled", "expected true or false"},
        {"unknown field", WithProbe(R"("speeed": 1)"), kField + "speeed",
         "Probe has no field 'speeed' (did you mean 'speed'?)"},
        {"inherited field on the base type", WithObject(R"({"name": "C", "components": [{"type": "Label", "sparkle": true}]})"),
         kField + "sparkle", "Label has no field 'sparkle'"},
        {"bool field given a number", WithProbe(R"("flag": 1)"), kField + "flag", "expected true or false, got the number 1"},
        {"int field given a string", WithProbe(R"("count": "three")"), kField + "count", "expected an integer"},
        {"int field out of range", WithProbe(R"("count": 3000000000)"), kField + "count", "out of range"},
        {"float field given null", WithProbe(R"("speed": null)"), kField + "speed", "expected a number, got null"},
        {"float beyond float range", WithProbe(R"("speed": 1e300)"), kField + "speed", "out of range"},
        {"float too small to be one", WithProbe(R"("speed": 1e-300)"), kField + "speed",
         "number 1e-300 is out of range (too small for a float: it would become 0)"},
        {"string field given an array", WithProbe(R"("title": ["x"])"), kField + "title", "expected a string"},
        {"enum by unknown name", WithProbe(R"("mood": "Sad")"), kField + "mood",
         "expected one of \"Calm\", \"Happy\", \"Angry\", got the string \"Sad\""},
        {"enum by number", WithProbe(R"("mood": 1)"), kField + "mood", "expected one of"},
        {"vec3 too long", WithProbe(R"("offset": [1, 2, 3, 4])"), kField + "offset", "expected an array of 3 numbers"},
        {"colour channel above 1", WithProbe(R"("tint": [1, 2, 0])"), kField + "tint/1", "colour channel 2.0 is outside 0..1"},
        {"colour too short", WithProbe(R"("tint": [1, 1])"), kField + "tint", "expected an array of 3 or 4 numbers"},
        {"rotation field not an array", WithProbe(R"("turn": 90)"), kField + "turn", "expected an array of 3 numbers"},
        {"array item of wrong kind", WithProbe(R"("targets": [{"ref": "a"}, 5])"), kField + "targets/1",
         "expected an object reference"},
        {"array field given an object", WithProbe(R"("targets": {"ref": "a"})"), kField + "targets",
         "expected array of object reference"},

        // References.
        {"unresolved reference", WithProbe(R"("target": {"ref": "nobody"})"), kField + "target",
         "no object with the id or path 'nobody'"},
        {"misspelt reference", WithProbe(R"("target": {"ref": "B/C"})"), kField + "target",
         "no object with the id or path 'B/C'"},
        {"reference id not a string", WithProbe(R"("target": {"ref": 1})"), kField + "target",
         "expected an id or path (a string), got the number 1"},
        {"reference by string", WithProbe(R"("target": "a")"), kField + "target", "expected an object reference"},
        {"reference with unknown key", WithProbe(R"("target": {"ref": "a", "id": "b"})"), kField + "target/id",
         "unknown key 'id' in an object reference"},
        {"object reference naming a component", WithProbe(R"("target": {"ref": "a", "component": "Label"})"),
         kField + "target/component", "this field holds an object, not a component"},
        {"reference and template together", WithProbe(R"("target": {"ref": "a", "template": "Coin"})"), kField + "target",
         "either \"ref\" or \"template\""},
        {"reference to an object that has an id, by path", WithProbe(R"("target": {"ref": "A"})"), kField + "target",
         "the object at 'A' has the id 'a'; refer to it by its id"},
        {"component reference without component", WithProbe(R"("label": {"ref": "a"})"), kField + "label",
         "a component reference needs \"component\""},
        {"component reference of the wrong type", WithProbe(R"("label": {"ref": "a", "component": "Probe"})"),
         kField + "label/component", "this field takes a Label component; Probe is not one"},
        {"component reference to an object without it", WithProbe(R"("label": {"ref": "b", "component": "Label"})"),
         kField + "label", "object 'B' has no Label component"},
        {"component reference asking for a subtype the object lacks",
         WithProbe(R"("label": {"ref": "a", "component": "FancyLabel"})"), kField + "label",
         "object 'A' has no FancyLabel component"},
        {"component reference of unknown type", WithProbe(R"("label": {"ref": "a", "component": "Lable"})"),
         kField + "label/component", "unknown component type 'Lable' (did you mean 'Label'?)"},
        {"component reference unresolved", WithProbe(R"("label": {"ref": "zz", "component": "Label"})"), kField + "label",
         "no object with the id or path 'zz'"},
        {"unknown template", WithProbe(R"("target": {"template": "Nope"})"), kField + "target",
         "unknown template 'Nope': not among this file's templates, and there is no "},
        {"template name that is not a file name", WithProbe(R"("target": {"template": "../scenes/Alpha"})"),
         kField + "target", "unknown template '../scenes/Alpha': not among this file's templates, and not a file name"},
        {"template name not a string", WithProbe(R"("target": {"template": 3})"), kField + "target/template",
         "expected a template name"},

        // Asset paths.
        {"asset path climbing out", WithProbe(R"("sound": "../secret.wav")"), kField + "sound",
         "unsafe asset path '../secret.wav'"},
        {"absolute asset path", WithProbe(R"("sound": "/etc/passwd")"), kField + "sound", "may not start with '/'"},
        {"asset path with a drive letter", WithProbe(R"("sound": "C:/x.wav")"), kField + "sound", "may not contain ':'"},
        {"asset path with a backslash", WithProbe(R"("sound": "sounds\\x.wav")"), kField + "sound", "not '\\'"},
        {"asset path with an empty segment", WithProbe(R"("sound": "sounds//x.wav")"), kField + "sound", "empty segment"},
        {"asset path escaping after descending", WithProbe(R"("sound": "sounds/../../x.wav")"), kField + "sound",
         "may not use '..'"},
        {"empty asset path", WithProbe(R"("sound": "")"), kField + "sound", "may not be empty (use null for none)"},
        {"asset path not a string", WithProbe(R"("sound": 5)"), kField + "sound", "expected a string"},
        {"unknown emoji", WithProbe(R"("sound": "emoji:aple")"), kField + "sound",
         "unknown emoji 'aple' (use a short name such as 'apple', or a code point such as 'U+1F34E')"},
        {"emoji code point in ASCII", WithProbe(R"("sound": "emoji:U+41")"), kField + "sound", "unknown emoji 'U+41'"},
        {"emoji code point that is a surrogate", WithProbe(R"("sound": "emoji:U+D83C")"), kField + "sound",
         "unknown emoji 'U+D83C'"},
        {"emoji without a name", WithProbe(R"("sound": "emoji:")"), kField + "sound", "unknown emoji ''"},
        {"unknown icon", WithProbe(R"("sound": "icon:hom")"), kField + "sound",
         "unknown icon 'hom' (known icons: home, back, forward, settings, sound_on, sound_off, replay, jump, hint"},
        {"picture prefix in another case", WithProbe(R"("sound": "Emoji:apple")"), kField + "sound",
         "may not contain ':'"},

        // Action lists.
        {"action list not an array", WithProbe(R"("onEvent": {"target": "a"})"), kField + "onEvent",
         "expected an action list"},
        {"action not an object", WithProbe(R"("onEvent": ["a"])"), kField + "onEvent/0", "expected an action"},
        {"action without target", WithProbe(R"("onEvent": [{"call": "SetActive", "arg": true}])"), kField + "onEvent/0",
         "an action needs \"target\""},
        {"action without call", WithProbe(R"("onEvent": [{"target": "a"}])"), kField + "onEvent/0",
         "an action needs \"call\""},
        {"action with unknown key", WithProbe(R"("onEvent": [{"target": "a", "call": "SetActive", "args": true}])"),
         kField + "onEvent/0/args", "unknown key 'args' in an action"},
        {"unknown target", WithProbe(R"("onEvent": [{"target": "ghost", "call": "SetActive", "arg": true}])"),
         kField + "onEvent/0/target", "no object with the id or path 'ghost'"},
        {"unknown operation", WithProbe(R"("onEvent": [{"target": "a", "component": "Label", "call": "Pong"}])"),
         kField + "onEvent/0/call", "Label has no operation 'Pong' (it has no operations)"},
        {"unknown operation lists the known ones",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Pong"}]}]})"),
         kField + "onEvent/0/call", "Probe has no operation 'Pong' (it has: Ping, Add, Scale, Rename, Toggle, Follow, Show)"},
        {"object operation given a component",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "SetActive", "arg": true}]}]})"),
         kField + "onEvent/0/call", "SetActive is an operation of the object: leave out \"component\""},
        {"unknown object operation", WithProbe(R"("onEvent": [{"target": "a", "call": "Destroy"}])"),
         kField + "onEvent/0/call", "'Destroy' is not an operation of the object"},
        {"action on a component the target lacks",
         WithProbe(R"("onEvent": [{"target": "b", "component": "Probe", "call": "Ping"}])"),
         kField + "onEvent/0/component", "object 'B' has no Probe component"},
        {"action with unknown component type",
         WithProbe(R"("onEvent": [{"target": "b", "component": "Probee", "call": "Ping"}])"),
         kField + "onEvent/0/component", "unknown component type 'Probee'"},
        {"argument to an operation taking none",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Ping", "arg": 1}]}]})"),
         kField + "onEvent/0/arg", "Ping takes no argument"},
        {"missing bool argument", WithProbe(R"("onEvent": [{"target": "a", "call": "SetActive"}])"), kField + "onEvent/0",
         "SetActive needs an argument: \"arg\": true or false"},
        {"wrong bool argument", WithProbe(R"("onEvent": [{"target": "a", "call": "SetActive", "arg": "yes"}])"),
         kField + "onEvent/0/arg", "wrong argument for SetActive (it takes true or false)"},
        {"wrong int argument",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Add", "arg": 1.5}]}]})"),
         kField + "onEvent/0/arg", "wrong argument for Add (it takes an integer)"},
        {"missing string argument",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Rename"}]}]})"),
         kField + "onEvent/0", "Rename needs an argument"},
        {"object argument given by string",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Follow", "arg": "a"}]}]})"),
         kField + "onEvent/0/arg", "wrong argument for Follow (it takes an object reference {\"ref\": ID})"},
        {"object argument unresolved",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Follow", "arg": {"ref": "ghost"}}]}]})"),
         kField + "onEvent/0/arg", "no object with the id or path 'ghost'"},
        {"component argument of the wrong type",
         WithObject(R"({"id": "p", "name": "P", "components": [{"type": "Probe", "onEvent": [{"target": "p", "component": "Probe", "call": "Show", "arg": {"ref": "p", "component": "Probe"}}]}]})"),
         kField + "onEvent/0/arg/component", "this field takes a Label component; Probe is not one"},

        // Templates.
        {"template referring to itself",
         R"({"name": "S", "templates": {"T": {"name": "T", "components": [{"type": "Probe", "target": {"template": "T"}}]}}})",
         "/templates/T/components/0/target", "template 'T' refers to itself (T -> T)"},
        {"templates referring to each other",
         R"({"name": "S", "templates": {"T": {"name": "T", "components": [{"type": "Probe", "target": {"template": "U"}}]},)"
         R"( "U": {"name": "U", "components": [{"type": "Probe", "target": {"template": "T"}}]}}})",
         "/templates/U/components/0/target", "template 'T' refers to itself (T -> U -> T)"},
        {"template reaching for a scene object",
         R"({"name": "S", "templates": {"T": {"name": "T", "components": [{"type": "Probe", "target": {"ref": "a"}}]}},)"
         R"( "objects": [{"id": "a", "name": "A"}]})",
         "/templates/T/components/0/target", "no object with the id or path 'a' in template 'T'"},
        {"template not an object", R"({"name": "S", "templates": {"T": 3}})", "/templates/T", "expected an object"},
        {"template with an escaped name", R"({"name": "S", "templates": {"a/b": {"name": "X", "layer": 40}}})",
         "/templates/a~1b/layer", "layer 40 is outside 0..31"},
        {"template without a name", R"({"name": "S", "templates": {"": {"name": "X"}}})", "/templates/", "a template needs a name"},
    };
}

// LoaderTest already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time. Build and problems come from LoaderTest,
// GetParam from the interface.
class BadSceneTest : public LoaderTest, public ::testing::WithParamInterface<BadCase> {};

// Runs once per row. Build has to return no scene and leave its findings in problems, where at
// least one entry must match the row in both location and message.
TEST_P(BadSceneTest, FailsWithLocatedProblem) {
    const BadCase& c = GetParam();
    std::unique_ptr<Scene> scene = Build(c.text);
    EXPECT_EQ(scene, nullptr);
    // Stops the test here, because the search below has nothing to look at in an empty list.
    ASSERT_FALSE(problems.empty());
    bool found = false;
    // The loop does not stop at the first match, so the line break checks cover every problem of
    // the row.
    for (const LoadProblem& p : problems) {
        EXPECT_EQ(p.file.find('\n'), std::string::npos);
        // Messages quote keys and values from the scene text, which may contain line breaks, yet a
        // report has to stay on one line per problem.
        EXPECT_EQ(p.message.find('\n'), std::string::npos) << p.message;
        // Both conditions must hold for the same problem. The right message at a wrong place does
        // not count, nor does the right place with another message.
        if (p.location == c.location && p.message.find(c.fragment) != std::string::npos) found = true;
    }
    // Prints all the problems that did come, so a changed wording or location can be read straight
    // from the failure.
    EXPECT_TRUE(found) << "wanted " << c.location << ": ..." << c.fragment << "...\ngot:\n"
                       << ::testing::PrintToString(ProblemLines());
}

// ValuesIn keeps its own copy of the rows, so the temporary vector may go away. The last argument
// names each test after its label instead of its index, which keeps the names steady when rows are
// added or moved.
INSTANTIATE_TEST_SUITE_P(Table, BadSceneTest, ::testing::ValuesIn(BadCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "key given twice" becomes key_given_twice.
                             std::string name;
                             // isalnum is undefined for negative values other than EOF, and a
                             // plain char may be negative, hence the cast in the loop body.
                             for (char c : std::string(info.param.label))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A clean file must not trip any of the checks above: the table's base loads.
TEST_F(LoaderTest, TableBaseLoadsCleanly) {
    // Shows that the two fixed objects and a bare third one load, so a failing row built with
    // WithObject fails because of its own fragment.
    EXPECT_TRUE(Build(WithObject(R"({"name": "C"})"))) << ::testing::PrintToString(ProblemLines());
    // The same for WithProbe, and proof that the id "a" can be referred to. The rows with
    // unresolved references therefore fail on the name they give.
    EXPECT_TRUE(Build(WithProbe(R"("target": {"ref": "a"})"))) << ::testing::PrintToString(ProblemLines());
}

// Mixes mistakes found at different stages: bad values, unknown keys and types, references without
// an object, a bad asset path and a repeated id. None of them may hide another, whether in the
// same component, a sibling or a later object.
TEST_F(LoaderTest, ReportsEveryProblemOfAFileInOnePass) {
    // Here "A" has no id, so the action may target it by its path; with an id that would be a
    // problem of its own. The second action is therefore wrong only in its "call".
    std::string text = R"({"name": "S", "objects": [
        {"name": "A", "layer": 99, "colour": 1, "components": [
            {"type": "Nope"},
            {"type": "Probe", "count": "x", "target": {"ref": "ghost"}, "sound": "../up",
             "onEvent": [{"target": "ghost", "call": "SetActive", "arg": true},
                         {"target": "A", "call": "Explode"}]}]},
        {"name": "B", "id": "b"}, {"name": "C", "id": "b"}]})";
    EXPECT_EQ(Build(text), nullptr);
    std::vector<std::string> where;
    for (const auto& p : problems) where.push_back(p.location);
    // Sorting makes the comparison independent of the order in which the problems were found. The
    // expected list below has to be kept in the same byte order, where "colour" comes before
    // "components".
    std::sort(where.begin(), where.end());
    // Comparing whole vectors also rules out extra or repeated reports: nine mistakes, nine
    // locations. Of the two objects sharing the id "b", only the later one is reported, at
    // /objects/2/id.
    EXPECT_EQ(where, (std::vector<std::string>{
                         "/objects/0/colour",
                         "/objects/0/components/0/type",
                         "/objects/0/components/1/count",
                         "/objects/0/components/1/onEvent/0/target",
                         "/objects/0/components/1/onEvent/1/call",
                         "/objects/0/components/1/sound",
                         "/objects/0/components/1/target",
                         "/objects/0/layer",
                         "/objects/2/id",
                     }));
}

// Pins the printed form file:location: message, which people and tools read.
TEST_F(LoaderTest, ProblemLinesNameFileLocationAndMessage) {
    EXPECT_EQ(Build(WithProbe(R"("target": {"ref": "nobody"})")), nullptr);
    // Must hold before problems[0] is read, and shows that one mistake does not set off further
    // reports.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].ToString(),
              "test.scene.json:/objects/2/components/0/target: no object with the id or path 'nobody'");
    // Without a location its colon goes too, so the line does not read "f.json:: bad".
    EXPECT_EQ((LoadProblem{"f.json", "", "bad"}).ToString(), "f.json: bad");
    // Keys and names may hold line breaks; a problem still takes one line.
    EXPECT_EQ((LoadProblem{"f.json", "/a\nb", "key 'a\tb'"}).ToString(), "f.json:/a\\nb: key 'a\\tb'");
}

// Tests the limit from both sides: exactly kMaxObjectDepth levels load, and one more is refused.
TEST_F(LoaderTest, ChildrenNestingIsLimited) {
    // Builds a chain in which each object is the only child of the one above; the innermost has an
    // empty children array. Every level adds an object and an array to the JSON nesting, so 65
    // levels make 2 + 2 * 65 = 132, well below the JSON limit of 256. That way the refusal below
    // comes from the object limit.
    auto nested = [](int levels) {
        std::string text = R"({"name": "S", "objects": [)";
        for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
        // Closes the array and the object of each level, in the reverse order of the loop above.
        for (int i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    EXPECT_TRUE(Build(nested(kMaxObjectDepth))) << ::testing::PrintToString(ProblemLines());

    EXPECT_EQ(Build(nested(kMaxObjectDepth + 1)), nullptr);
    // The object past the limit gives a single problem, not one for each object around it.
    ASSERT_EQ(problems.size(), 1u);
    std::string where = "/objects/0";
    // Starts at 1 because /objects/0 is already the first level. With a limit of 64 it appends 64
    // steps, which leads to the 65th object.
    for (int i = 1; i < kMaxObjectDepth + 1; ++i) where += "/children/0";
    EXPECT_EQ(problems[0].location, where);
    EXPECT_THAT(problems[0].message, HasSubstr("objects nest more than 64 levels deep"));
}

// Feeds in huge, truncated and wrongly encoded texts. Each must end in an ordinary failed build
// with at least one problem, without running out of stack or throwing out of Build.
TEST_F(LoaderTest, HostileTextIsRefusedWithoutCrashing) {
    // The first three nest or break off without end, and the fourth holds bytes that never occur
    // in UTF-8. The fifth gives its length, 14, so that the zero byte after the 13 visible
    // characters is kept; built from the literal alone, the string would stop before it. The last
    // has a very long name and a layer made of lead bytes with no second byte.
    const std::vector<std::string> texts = {
        std::string(100000, '['),
        std::string(100000, '{'),
        "{\"name\": \"S\", \"objects\": [" + std::string(50000, '{') ,
        "{\"name\": \"\xff\xfe\"}",
        std::string("{\"name\": \"S\"}\0", 14),
        "{\"name\": \"S\", \"objects\": [{\"name\": \"" + std::string(100000, 'x') + "\", \"layer\": \"" +
            std::string(1000, '\xc3') + "\"}]}",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(Build(text), nullptr);
        EXPECT_FALSE(problems.empty());
        // Checks the printed line and not just the message, since the location and the file name
        // are part of it.
        for (const auto& p : problems) EXPECT_EQ(p.ToString().find('\n'), std::string::npos);
    }
}

// Every object makes the same mistake, one that has an obvious correction, so a missing hint can
// only mean that the allowance is used up.
TEST_F(LoaderTest, SpellingHintsStopAfterAFewDozenMistakes) {
    // Hints compare a word with every candidate; a file full of mistakes gets the
    // problems without them once its allowance is spent.
    std::string objects;
    // The separator is left out before the first object, as JSON allows no leading comma.
    for (int i = 0; i < 100; ++i)
        objects += std::string(i ? ", " : "") + R"({"name": "P", "components": [{"type": "Probe", "speeed": 1}]})";
    EXPECT_EQ(Build(R"({"name": "S", "objects": [)" + objects + "]}"), nullptr);
    // The allowance limits only the hints: all 100 mistakes must still be reported.
    ASSERT_EQ(problems.size(), 100u);
    int hinted = 0;
    for (const auto& p : problems) {
        EXPECT_THAT(p.message, HasSubstr("Probe has no field 'speeed'"));
        // Counts only the messages that carry the suggestion; the field name they complain about
        // is checked for all of them above.
        if (p.message.find("did you mean 'speed'") != std::string::npos) ++hinted;
    }
    // Each mistake uses up one hint, so 64 of the 100 messages carry one and the other 36 do not.
    // A changed allowance has to be changed here as well.
    EXPECT_EQ(hinted, 64);
    // Together with the count, this shows that the first mistake in the file is among those that
    // get a hint.
    EXPECT_THAT(problems.front().message, HasSubstr("did you mean"));
}

TEST_F(LoaderTest, LongTextInMessagesIsCutOnACharacterBoundary) {
    // 39 ASCII bytes, then two-byte characters: a cut at 40 bytes would split one.
    std::string value = std::string(39, 'x');
    // Each pair of bytes is one character in UTF-8. Twenty of them bring the value to 39 + 40 = 79
    // bytes, far enough past the cut that it has to be shortened.
    for (int i = 0; i < 20; ++i) value += "\xc3\xa9";
    // "count" takes an integer, so a string there gives a message that quotes the value.
    EXPECT_EQ(Build(WithProbe(R"("count": ")" + value + R"(")")), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    // Byte 40 is the first half of a character, so the cut moves back to 39 bytes and the dots
    // follow the last x. Keeping 40 would leave half a character, and the message would no longer
    // be valid UTF-8.
    EXPECT_THAT(problems[0].message, HasSubstr("expected an integer, got the string \"" + std::string(39, 'x') + "...\""));
}

}  // namespace
}  // namespace engine::loadertest
