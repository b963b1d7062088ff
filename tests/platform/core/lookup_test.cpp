// Lookups over the scene and along an object's hierarchy.

#include "test_engine.hpp"
#include "support/case_name.hpp"

namespace engine {
namespace {

// Checks how objects and components are found by name, path, tag and type, from the scene and from
// a single object. The fixture builds one small tree anew for each test, with labelled components
// so that a result can be compared as a string of labels in the order found. Inactive branches, a
// derived component type and two roots of the same name supply the edge cases. Later tests switch
// or remove branches and repeat the lookups.
class Marker : public Component {
public:
    explicit Marker(std::string label) : label(std::move(label)) {}
    std::string label;
};
// Adds nothing of its own. It shows that a lookup for the base type also returns derived
// components, while a lookup for this type skips plain ones.
class DerivedMarker : public Marker {
public:
    using Marker::Marker;
};
class Other : public Component {};

// Root                 Marker "root", Other
//   A  (tag Enemy)     Marker "a"
//     A1 (inactive, tag Enemy)  Marker "a1"
//       A1x            Marker "a1x"
//     A2               DerivedMarker "a2", Marker "a2b"
//   B                  (no components)
//     B1  (tag Enemy)  Marker "b1"
// Off (inactive)       Marker "off", tag Enemy
// Root                 Marker "root2"  (a second root of the same name)
class LookupTest : public testkit::EngineTest {
protected:
    void SetUp() override {
        Load([](Scene& s) {
            GameObject& root = s.CreateObject("Root");
            root.AddComponent<Marker>("root");
            root.AddComponent<Other>();
            GameObject& a = s.CreateObject("A", &root.transform());
            a.SetTag("Enemy");
            a.AddComponent<Marker>("a");
            GameObject& a1 = s.CreateObject("A1", &a.transform());
            a1.SetTag("Enemy");
            a1.AddComponent<Marker>("a1");
            s.CreateObject("A1x", &a1.transform()).AddComponent<Marker>("a1x");
            // Called after A1x exists. A1x keeps its own active flag and is hidden only by its
            // parent, which later tests rely on.
            a1.SetActive(false);
            GameObject& a2 = s.CreateObject("A2", &a.transform());
            a2.AddComponent<DerivedMarker>("a2");
            a2.AddComponent<Marker>("a2b");
            GameObject& b = s.CreateObject("B", &root.transform());
            GameObject& b1 = s.CreateObject("B1", &b.transform());
            b1.SetTag("Enemy");
            b1.AddComponent<Marker>("b1");
            GameObject& off = s.CreateObject("Off");
            off.SetTag("Enemy");
            off.AddComponent<Marker>("off");
            off.SetActive(false);
            // Made last, so it is the last entry in rootObjects() and its label ends the
            // scene-wide lists.
            s.CreateObject("Root").AddComponent<Marker>("root2");
        });
    }
    GameObject& Path(std::string_view path) {
        // Uses FindByPath so that tests can also fetch inactive objects. The path must name an
        // object that exists; for a repeated root name it gives the first one.
        GameObject* o = scene().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    static std::string Labels(const std::vector<Marker*>& markers) {
        std::string s;
        for (Marker* m : markers) s += (s.empty() ? "" : " ") + m->label;
        return s;
    }
    // Turns a null result into "(none)", the text the cases use for "not found".
    static std::string PathOf(const GameObject* o) { return o ? o->path() : "(none)"; }
};

struct FindCase {
    const char* query;
    const char* find;        // Scene::Find: active objects only
    const char* findByPath;  // Scene::FindByPath: inactive ones too
    // GoogleTest picks this up when it prints a case and shows the query in place of the raw bytes
    // of the struct.
    friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.query; }
};

class FindTest : public LookupTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, FindByNameOrPath) {
    const FindCase& c = GetParam();
    EXPECT_EQ(PathOf(scene().Find(c.query)), c.find);
    EXPECT_EQ(PathOf(scene().FindByPath(c.query)), c.findByPath);
}

// Find searches the whole active tree for a bare name, so "A2" is found at any depth. A1x is
// missing from Find even by its full path, because its parent is inactive.
INSTANTIATE_TEST_SUITE_P(Queries, FindTest,
                         ::testing::Values(FindCase{"Root", "Root", "Root"},
                                           FindCase{"A2", "Root/A/A2", "(none)"},  // a bare name is a root path
                                           FindCase{"B1", "Root/B/B1", "(none)"},
                                           FindCase{"A1", "(none)", "(none)"},
                                           FindCase{"Root/A/A1", "(none)", "Root/A/A1"},
                                           FindCase{"Root/A/A1/A1x", "(none)", "Root/A/A1/A1x"},
                                           FindCase{"Root/B/B1", "Root/B/B1", "Root/B/B1"},
                                           FindCase{"Off", "(none)", "Off"},
                                           FindCase{"Root/Nope", "(none)", "(none)"},
                                           FindCase{"Nope", "(none)", "(none)"}),
    sprout::test::PrintedName());

TEST_F(LookupTest, PathThroughASecondRootOfTheSameName) {
    GameObject& second = *scene().rootObjects().back();
    ASSERT_EQ(second.name(), "Root");
    GameObject& only = scene().CreateObject("Only", &second.transform());
    // The first Root has no child Only, so the search has to go on to the second one. Addresses
    // are compared because the path text would not tell the two roots apart.
    EXPECT_EQ(scene().Find("Root/Only"), &only);
    EXPECT_EQ(scene().FindByPath("Root/Only"), &only);
}

TEST_F(LookupTest, SceneWideComponentLookupsSkipInactiveObjects) {
    EXPECT_EQ(scene().FindFirst<Marker>()->label, "root");
    EXPECT_EQ(scene().FindFirst<DerivedMarker>()->label, "a2");
    // Depth-first over the roots in order. a1, a1x and off are left out as inactive, and the
    // derived a2 counts as a Marker.
    EXPECT_EQ(Labels(scene().FindAll<Marker>()), "root a a2 a2b b1 root2");
    EXPECT_EQ(scene().FindAll<DerivedMarker>().size(), 1u);
    EXPECT_EQ(scene().FindAll<Other>().size(), 1u);
}

TEST_F(LookupTest, FindByTag) {
    // A1 and Off carry the tag too but are inactive, so the list below holds only A and B1.
    EXPECT_EQ(PathOf(scene().FindWithTag("Enemy")), "Root/A");
    std::vector<std::string> paths;
    for (GameObject* o : scene().FindAllWithTag("Enemy")) paths.push_back(o->path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Root/A", "Root/B/B1"}));
    EXPECT_EQ(scene().FindWithTag("Nobody"), nullptr);
    // Root was never given a tag, so it matches the default "Untagged" and is the first object in
    // order.
    EXPECT_EQ(PathOf(scene().FindWithTag("Untagged")), "Root");
    EXPECT_TRUE(Path("Root/B/B1").CompareTag("Enemy"));
}

TEST_F(LookupTest, ComponentsInChildrenDepthFirst) {
    GameObject& root = Path("Root");
    // The search begins with the object itself, so "root" is in its own list. Passing true adds
    // the inactive a1 and a1x at their places in the tree.
    EXPECT_EQ(Labels(root.GetComponentsInChildren<Marker>()), "root a a2 a2b b1");
    EXPECT_EQ(Labels(root.GetComponentsInChildren<Marker>(true)), "root a a1 a1x a2 a2b b1");
    EXPECT_EQ(Path("Root/B").GetComponentInChildren<Marker>()->label, "b1");
    EXPECT_EQ(Path("Root/A/A1").GetComponentInChildren<Marker>(), nullptr) << "an inactive object finds nothing";
    EXPECT_EQ(Path("Root/A/A1").GetComponentInChildren<Marker>(true)->label, "a1");
    EXPECT_EQ(Path("Off").GetComponentInChildren<Marker>(true)->label, "off");
    // Other sits on Root, above B, and this search only goes down.
    EXPECT_EQ(Path("Root/B").GetComponentInChildren<Other>(), nullptr);
}

TEST_F(LookupTest, ComponentsOnTheObjectAndItsParents) {
    GameObject& a2 = Path("Root/A/A2");
    EXPECT_EQ(a2.GetComponent<Marker>()->label, "a2") << "the first in list order, derived types included";
    EXPECT_EQ(Labels(a2.GetComponents<Marker>()), "a2 a2b");
    EXPECT_EQ(a2.GetComponents<Other>().size(), 0u);
    // The object itself comes before its parents, so the answer is "a2" and not "a". Other is
    // found two levels up, on Root.
    EXPECT_EQ(a2.GetComponentInParent<Marker>()->label, "a2");
    EXPECT_EQ(a2.GetComponentInParent<Other>(), Path("Root").GetComponent<Other>());
    EXPECT_EQ(Path("Root/B").GetComponentInParent<Marker>()->label, "root");
    EXPECT_EQ(Path("Root/B").GetComponentInParent<DerivedMarker>(), nullptr);
    // Index 1 is the plain Marker "a2b". Asking a component searches the whole object it sits on,
    // so the DerivedMarker beside it is found.
    Component& any = *a2.components()[1];
    EXPECT_EQ(any.GetComponent<DerivedMarker>()->label, "a2");
}

TEST_F(LookupTest, LookupsFollowActivationChanges) {
    // Switching on A1 alone brings A1x back too, since its own flag was never cleared.
    Path("Root/A/A1").SetActive(true);
    EXPECT_EQ(PathOf(scene().Find("A1x")), "Root/A/A1/A1x");
    EXPECT_EQ(Labels(scene().FindAll<Marker>()), "root a a1 a1x a2 a2b b1 root2");
    // Hides the whole branch under A. A1x still reads active on its own, but not in the hierarchy.
    Path("Root/A").SetActive(false);
    EXPECT_EQ(Labels(scene().FindAll<Marker>()), "root b1 root2");
    EXPECT_EQ(scene().Find("A1x"), nullptr);
    EXPECT_FALSE(Path("Root/A/A1/A1x").activeInHierarchy());
    EXPECT_TRUE(Path("Root/A/A1/A1x").activeSelf());
}

TEST_F(LookupTest, RemovedObjectsAreNotFound) {
    scene().Remove(Path("Root/A"));
    // The removal takes effect within the frame, so the lookups are made after it. FindByPath
    // returns inactive objects as well, so its null shows that the branch is gone and not just
    // hidden.
    Frames(1);
    EXPECT_EQ(scene().Find("A2"), nullptr);
    EXPECT_EQ(scene().FindByPath("Root/A/A1"), nullptr);
    EXPECT_EQ(Labels(scene().FindAll<Marker>()), "root b1 root2");
    EXPECT_EQ(PathOf(scene().FindWithTag("Enemy")), "Root/B/B1");
    EXPECT_EQ(scene().FindFirst<DerivedMarker>(), nullptr);
}

}  // namespace
}  // namespace engine
