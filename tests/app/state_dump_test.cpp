// The state dump: shape, order, fields, references and rounding.

#include <gmock/gmock.h>

#include <span>

#include "app_test_support.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/scenefile/state_dump.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace app::test {
namespace {

using engine::StateDump;
using OrderedJson = StateDump::OrderedJson;

// Checks the JSON that StateDump makes from a running scene, using a probe component whose fields
// cover the value kinds a dump writes. The probe is registered before a scene is loaded; a test
// then builds objects in code, runs frames where it needs them, and compares a text line or the
// captured JSON. The rounding test needs no engine and works on plain JSON values. Exact text is
// compared where key order and number format matter, and single fields elsewhere.
enum class Mood { Calm, Busy };
// The names stand in the order of the enumerators, so that the value serves as the index:
// Mood::Busy is 1 and is dumped as "Busy". The array is static because the span does not own it
// and outlives the call.
std::span<const char* const> EnumNames(Mood) {
    static constexpr const char* names[] = {"Calm", "Busy"};
    return names;
}

// Has no fields of its own, so it is dumped with just its type and its enabled flag.
class DumpTarget : public engine::Component {};

// A component with a field of every kind a dump writes.
class DumpProbe : public engine::Component {
public:
    bool flag = true;
    int count = 3;
    // As a double this float is about 0.1000000015; the dump must still read 0.1.
    float speed = 0.1f;
    std::string label = "hi";
    Mood mood = Mood::Busy;
    // Negative zero and a tiny value both have to come out as a plain 0, giving [1.5,0,0].
    engine::Vec3 offset{1.5f, -0.0f, 1e-9f};
    engine::Color tint{1, 0.5f, 0.25f, 1};
    // Stored as a quaternion but dumped as angles in degrees, here [0,90,0].
    engine::Quat turn = engine::Euler(0, 90, 0);
    engine::Ref<engine::GameObject> friendObject;
    engine::Ref<DumpTarget> target;
    engine::Ref<engine::GameObject> burst;
    // Stays unset in all tests, to show that an empty reference is written as null.
    engine::Ref<engine::GameObject> nobody;
    std::vector<float> weights{1, 2.5f};
    engine::ActionList onDone;

private:
    // Private fields can be dumped too, because Register is a member and may take their address.
    // Two thirds is written as 0.666667.
    float secret_ = 2.0f / 3.0f;

public:
    // The registry is global and SetUp calls this before every test of the fixture, so a second
    // call returns early. The lookup of "DumpProbe" stands for both types, which therefore have to
    // be registered together.
    static void Register() {
        auto& reg = engine::TypeRegistry::Global();
        if (reg.Find("DumpProbe")) return;
        reg.Register<DumpTarget>("DumpTarget");
        // The dump writes the fields in the order of these calls, so moving one changes the golden
        // line. The names given here are the ones written: friendObject appears as "friend", which
        // C++ reserves as a keyword.
        reg.Register<DumpProbe>("DumpProbe")
            .Field("flag", &DumpProbe::flag)
            .Field("count", &DumpProbe::count)
            .Field("speed", &DumpProbe::speed)
            .Field("label", &DumpProbe::label)
            .Field("mood", &DumpProbe::mood)
            .Field("offset", &DumpProbe::offset)
            .Field("tint", &DumpProbe::tint)
            .Field("turn", &DumpProbe::turn)
            .Field("friend", &DumpProbe::friendObject)
            .Field("target", &DumpProbe::target)
            .Field("burst", &DumpProbe::burst)
            .Field("nobody", &DumpProbe::nobody)
            .Field("weights", &DumpProbe::weights)
            .Field("secret", &DumpProbe::secret_)
            .Actions("onDone", &DumpProbe::onDone);
    }
};

// Is left out of the registry, so the dump falls back to the full C++ type name and writes no
// fields besides enabled.
class Unregistered : public engine::Component {};

class StateDumpTest : public HeadlessEngineTest {
protected:
    void SetUp() override { DumpProbe::Register(); }
};

TEST_F(StateDumpTest, GoldenLine) {
    Load([](engine::Scene& s) {
        engine::GameObject& root = s.CreateObject("Root");
        root.transform().SetLocalPosition({1, 2, 3});
        root.transform().SetLocalEulerAngles({0, 90, 0});
        root.transform().SetLocalScale({2, 2, 2});
        engine::GameObject& child = s.CreateObject("Child 1", &root.transform());
        // The dump gives world positions: the offset of 1 is doubled by Root's scale and turned
        // from z to x, so (1,2,3) becomes (3,2,3). The child's rotation also shows Root's 90
        // degrees, while its scale stays the local [1,1,1].
        child.transform().SetLocalPosition({0, 0, 1});  // world: 1 forward of Root, turned right
        child.SetTag("Player");
        child.SetLayer(5);
        child.SetActive(false);
        engine::GameObject& other = s.CreateObject("Other");
        DumpTarget& target = other.AddComponent<DumpTarget>();
        // A disabled component on an active object keeps the two flags apart in the expected line.
        target.enabled = false;

        // Template objects do not appear among the dumped objects; they show up just as targets of
        // references, here as "TapBurst".
        engine::GameObject& burst = s.CreateTemplateObject("Burst");
        s.CreateTemplateObject("Spark").transform().SetParent(&burst.transform(), false);
        s.AddTemplate("TapBurst", burst);

        DumpProbe& probe = root.AddComponent<DumpProbe>();
        probe.friendObject = child.ref();
        probe.target = target.refAs<DumpTarget>();
        probe.burst = burst.ref();
        engine::Action a;
        a.target = other.ref();
        a.objectOperation = "SetActive";
        a.arg.kind = engine::ArgKind::Bool;
        a.arg.b = true;
        // The argument is written to the action's JSON as "arg":true, ahead of the call and the
        // target.
        a.hasArg = true;
        probe.onDone.actions.push_back(a);
        root.AddComponent<Unregistered>();
    });
    engine.Frame(0.02f);
    StateDump dump;
    // "Other" is listed here too, yet a reference to the scene object of that name still reads
    // "Other", its own path.
    dump.templateNames = {"Other", "TapBurst"};
    EXPECT_EQ(dump.Line(engine),
              R"({"frame":1,"time":0.02,"scene":"Test","objects":[)"
              R"({"path":"Root","active":true,"activeInHierarchy":true,"tag":"Untagged","layer":0,)"
              R"("position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2],"components":[)"
              R"({"type":"DumpProbe","enabled":true,"flag":true,"count":3,"speed":0.1,"label":"hi","mood":"Busy",)"
              R"("offset":[1.5,0,0],"tint":[1,0.5,0.25,1],"turn":[0,90,0],"friend":"Root/Child 1","target":"Other",)"
              R"("burst":"TapBurst","nobody":null,"weights":[1,2.5],"secret":0.666667,)"
              R"("onDone":[{"arg":true,"call":"SetActive","target":"Other"}]},)"
              R"({"type":"app::test::(anonymous namespace)::Unregistered","enabled":true}]},)"
              R"({"path":"Root/Child 1","active":false,"activeInHierarchy":false,"tag":"Player","layer":5,)"
              R"("position":[3,2,3],"rotation":[0,90,0],"scale":[1,1,1],"components":[]},)"
              R"({"path":"Other","active":true,"activeInHierarchy":true,"tag":"Untagged","layer":0,)"
              R"("position":[0,0,0],"rotation":[0,0,0],"scale":[1,1,1],"components":[)"
              R"({"type":"DumpTarget","enabled":false}]}]})");
}

TEST_F(StateDumpTest, ReferencesFollowTheTargets) {
    engine::GameObject* spark = nullptr;
    DumpProbe* probe = nullptr;
    engine::GameObject* other = nullptr;
    Load([&](engine::Scene& s) {
        engine::GameObject& burst = s.CreateTemplateObject("Burst");
        spark = &s.CreateTemplateObject("Spark");
        spark->transform().SetParent(&burst.transform(), false);
        s.AddTemplate("TapBurst", burst);
        // Other is created before Root, so the probe sits at index 1 of the objects until Other is
        // removed, and at index 0 afterwards.
        other = &s.CreateObject("Other");
        probe = &s.CreateObject("Root").AddComponent<DumpProbe>();
    });
    probe->burst = spark->ref();
    probe->friendObject = other->ref();
    StateDump named;
    named.templateNames = {"TapBurst"};
    OrderedJson withNames = named.Capture(engine)["objects"][1]["components"][0];
    // The registered name replaces the template root's own name and the rest of the path follows
    // it: "Burst/Spark" becomes "TapBurst/Spark".
    EXPECT_EQ(withNames["burst"], "TapBurst/Spark");
    EXPECT_EQ(withNames["friend"], "Other");
    // Without the names, the template's root object names it.
    EXPECT_EQ(StateDump().Capture(engine)["objects"][1]["components"][0]["burst"], "Burst/Spark");

    engine.scene().Remove(*other);
    // The state is captured after a further frame; by then the object is gone from the list and
    // the probe's reference to it reads as null.
    engine.Frame(0.02f);
    OrderedJson after = named.Capture(engine);
    EXPECT_EQ(after["objects"].size(), 1u);
    EXPECT_TRUE(after["objects"][0]["components"][0]["friend"].is_null());
}

TEST_F(StateDumpTest, ObjectsComeDepthFirstInSceneOrder) {
    Load([](engine::Scene& s) {
        engine::GameObject& a = s.CreateObject("A");
        engine::GameObject& b = s.CreateObject("B", &a.transform());
        s.CreateObject("C", &b.transform());
        s.CreateObject("D", &a.transform());
        s.CreateObject("E");
    });
    OrderedJson dump = StateDump().Capture(engine);
    std::vector<std::string> paths;
    for (const auto& o : dump["objects"]) paths.push_back(o["path"]);
    // A walk level by level would give "E" right after "A"; going depth first, the whole tree
    // under "A" comes before it.
    EXPECT_THAT(paths, ::testing::ElementsAre("A", "A/B", "A/B/C", "A/D", "E"));
}

TEST_F(StateDumpTest, UiRectanglesShowTheirLayoutSizeAndTurn) {
    Load([](engine::Scene& s) {
        engine::GameObject& line = s.CreateObject("Line");
        engine::RectLayout r;
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0, 0.5f};
        r.anchoredPosition = {12.5f, -3};
        // Near 250 a float moves in steps of about 0.000015, so this literal is already exactly
        // 250 when it is stored.
        r.sizeDelta = {250.0000001f, 8};
        line.rect = r;
        // Angles are written from 0 up to 360, so -30 comes out as 330.
        line.transform().SetLocalEulerAngles({0, 0, -30});
        s.CreateObject("Plain");
    });
    OrderedJson dump = StateDump().Capture(engine);
    const OrderedJson& line = dump["objects"][0];
    EXPECT_EQ(line["rect"].dump(), R"({"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0,0.5],)"
                                   R"("anchoredPosition":[12.5,-3],"sizeDelta":[250,8],"rotation":[0,0,330]})");
    std::vector<std::string> keys;
    // OrderedJson keeps keys in the order they were added, so this list checks that the rectangle
    // stands between the scale and the components.
    for (auto it = line.begin(); it != line.end(); ++it) keys.push_back(it.key());
    EXPECT_THAT(keys, ::testing::ElementsAre("path", "active", "activeInHierarchy", "tag", "layer", "position",
                                             "rotation", "scale", "rect", "components"));
    EXPECT_FALSE(dump["objects"][1].contains("rect"));
}

TEST(StateDumpRounding, NumbersReadStably) {
    struct Case {
        double in;
        bool angle;
        const char* out;
    };
    // Numbers keep six significant digits, so 1234567.8 becomes 1234570, and very small ones turn
    // into 0, as 1e-7 does while 2e-6 stays. With the angle flag 359.99999 first rounds to 360 and
    // then wraps to 0. NaN and infinity become strings, since JSON has no numbers for them.
    const Case cases[] = {
        {0.1f, false, "0.1"},           {-0.0, false, "0"},          {1e-7, false, "0"},
        {-2.5e-7, false, "0"},          {2e-6, false, "2e-06"},      {1234567.8, false, "1234570"},
        {3.0000001, false, "3"},        {-17.25, false, "-17.25"},   {359.99999, true, "0"},
        {359.99999, false, "360"},      {89.999999, true, "90"},     {1e20, false, "1e+20"},
        {2.0 / 3.0, false, "0.666667"}, {NAN, false, "\"nan\""},      {-INFINITY, false, "\"-inf\""},
    };
    for (const Case& c : cases) {
        OrderedJson v = c.in;
        StateDump::RoundNumbers(v, c.angle);
        EXPECT_EQ(v.dump(), c.out) << c.in;
    }
    // Rounding goes down through arrays and objects but leaves strings and integers alone: the
    // text "1.23456789" keeps its digits, while 0.30000001192092896, the float 0.3 seen as a
    // double, becomes 0.3.
    OrderedJson nested = OrderedJson::parse(R"({"a":[0.30000001192092896,{"b":-0.0}],"s":"1.23456789","i":7})");
    StateDump::RoundNumbers(nested);
    EXPECT_EQ(nested.dump(), R"({"a":[0.3,{"b":0}],"s":"1.23456789","i":7})");
}

TEST_F(StateDumpTest, TimeIsScaledTimeAndFrameTheFrameCount) {
    Load([](engine::Scene&) {});
    engine.time().SetTimeScale(0.5f);
    // Three frames of 0.1 seconds at half speed give a time of 0.15, not 0.3, while the frame
    // count is still 3.
    for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
    OrderedJson d = StateDump().Capture(engine);
    EXPECT_EQ(d["frame"], 3);
    EXPECT_EQ(d["time"].dump(), "0.15");
    EXPECT_TRUE(d["objects"].empty());
}

TEST_F(StateDumpTest, DumpCommandWritesALineToTheLogByDefault) {
    Load([](engine::Scene& s) { s.CreateObject("Only"); });
    std::vector<std::string> log = Play("wait 2\ndump\n");
    // The dump is the only line in the log; the assertion also guards the read of log[0].
    ASSERT_EQ(log.size(), 1u);
    OrderedJson d = OrderedJson::parse(log[0]);
    EXPECT_EQ(d["frame"], 2);
    EXPECT_EQ(d["objects"][0]["path"], "Only");
}

}  // namespace
}  // namespace app::test
