// Transforms: world pose through parents, reparenting, sibling order, child paths.

#include <limits>

#include "test_engine.hpp"

namespace engine {
namespace {

// Checks the transform hierarchy by building small trees with Make, changing them through local or
// world setters and reading back poses, order and lookups. A world pose is the local one scaled,
// turned and moved by each parent in turn, and the world setters undo that chain to find local
// values. The parameterised tests hold hand-computed poses, and the others check sibling lists,
// paths, activity and refused input. Objects go straight into the engine's current scene, and
// apart from the path and order tests no frame is needed: changes show at once.
class TransformTest : public testkit::EngineTest {
protected:
    // A null parent makes a root object; otherwise the new object joins the end of that parent's
    // children.
    GameObject& Make(std::string name, Transform* parent = nullptr) { return scene().CreateObject(std::move(name), parent); }
};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

void ExpectSameRotation(Quat actual, Quat expected, const char* what) {
    // A quaternion and its negative describe the same rotation, and their dot product is -1.
    // Taking the absolute value accepts either sign; both inputs must have unit length for 1 to
    // mean equal.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f) << what;
}

struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec3 scale;
};

struct ChainCase {
    const char* name;
    // Must hold at least one pose, because the test reads the last transform built from it.
    std::vector<Pose> locals;  // root first
    Vec3 position;             // of the last one, in the world
    Vec3 euler;
    Vec3 scale;
    Vec3 forward;
};

class ChainTest : public TransformTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, WorldPoseComposesThroughParents) {
    const ChainCase& c = GetParam();
    Transform* parent = nullptr;
    for (const Pose& p : c.locals) {
        Transform& t = Make("T", parent).transform();
        t.SetLocalPosition(p.position);
        t.SetLocalEulerAngles(p.euler);
        t.SetLocalScale(p.scale);
        // Each new transform becomes the parent of the next, so after the loop this points at the
        // deepest one, whose world pose is checked.
        parent = &t;
    }
    ExpectNear(parent->position(), c.position, "position");
    // Compared as rotations, not as angles, since different Euler angles can describe the same
    // turn.
    ExpectSameRotation(parent->rotation(), Euler(c.euler), "rotation");
    ExpectNear(parent->lossyScale(), c.scale, "scale");
    ExpectNear(parent->forward(), c.forward, "forward");
    // The local origin must land on the world position whatever the scale and rotation, which ties
    // TransformPoint to position().
    ExpectNear(parent->TransformPoint(Vec3(0.0f)), c.position, "origin");
}

// ChildOfTurnedScaledParent: the offset (1,0,0) is doubled to (2,0,0), turned to (0,0,-2) and
// added to (1,2,3), giving (1,2,1). ThreeLevels: (0,0,5) turns to (5,0,0), so the middle one sits
// at (15,0,0), facing 180 degrees with scale 2; the last offset (0,0,1) becomes (0,0,-2), giving
// (15,0,-2). PitchedParent: (0,0,2) turns to (0,-2,0), which takes y from 5 to 3.
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainTest,
    ::testing::Values(
        ChainCase{"Root", {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}}, {1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}},
        // A quarter turn about y takes +x to -z; the parent's scale stretches the offset.
        ChainCase{"ChildOfTurnedScaledParent",
                  {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
                  {1, 2, 1},
                  {0, 90, 0},
                  {2, 2, 2},
                  {1, 0, 0}},
        ChainCase{"ThreeLevels",
                  {{{10, 0, 0}, {0, 90, 0}, {1, 1, 1}},
                   {{0, 0, 5}, {0, 90, 0}, {2, 2, 2}},
                   {{0, 0, 1}, {0, 0, 0}, {1, 1, 1}}},
                  {15, 0, -2},
                  {0, 180, 0},
                  {2, 2, 2},
                  {0, 0, -1}},
        // A quarter turn about x takes forward down to -y.
        ChainCase{"PitchedParent",
                  {{{0, 5, 0}, {90, 0, 0}, {1, 1, 1}}, {{0, 0, 2}, {0, 0, 0}, {1, 3, 1}}},
                  {0, 3, 0},
                  {90, 0, 0},
                  {1, 3, 1},
                  {0, -1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, WorldSettersGoThroughTheParent) {
    Transform& p = Make("P").transform();
    p.SetLocalPosition({5, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    Transform& c = Make("C", &p).transform();
    c.SetPosition({1, 1, 1});
    c.SetRotation(Euler(0, 45, 0));
    ExpectNear(c.position(), {1, 1, 1}, "position");
    // Undoing the parent: (1,1,1) minus (5,0,0) is (-4,1,1), turned back a quarter about y it is
    // (-1,1,-4), and halved it is (-0.5,0.5,-2).
    ExpectNear(c.localPosition(), {-0.5f, 0.5f, -2}, "local position");
    // The parent already turns 90 degrees, so a world turn of 45 leaves -45 for the child.
    ExpectSameRotation(c.localRotation(), Euler(0, -45, 0), "local rotation");
    ExpectNear(c.InverseTransformPoint(c.position()), Vec3(0.0f), "round trip");
}

struct ReparentCase {
    const char* name;
    // Chooses which side survives the move: true keeps the world pose and recomputes the local
    // values, false keeps the local values and lets the world pose change.
    bool worldPositionStays;
    Vec3 localPosition, localEuler, localScale;  // afterwards
    Vec3 position, euler;                        // afterwards, in the world
};

class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, SetParentKeepsWorldPoseOrLocalValues) {
    const ReparentCase& c = GetParam();
    Transform& p = Make("P").transform();
    p.SetLocalPosition({5, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    Transform& o = Make("O").transform();
    o.SetLocalPosition({1, 1, 1});
    o.SetLocalEulerAngles({0, 45, 0});
    o.SetParent(&p, c.worldPositionStays);
    EXPECT_EQ(o.parent(), &p);
    // Only P is left among the roots, so O was taken off that list when it gained a parent.
    EXPECT_EQ(scene().rootObjects().size(), 1u);
    ExpectNear(o.localPosition(), c.localPosition, "local position");
    ExpectSameRotation(o.localRotation(), Euler(c.localEuler), "local rotation");
    ExpectNear(o.localScale(), c.localScale, "local scale");
    ExpectNear(o.position(), c.position, "position");
    ExpectSameRotation(o.rotation(), Euler(c.euler), "rotation");
}

// KeepWorld solves for local values under P, and the scale of 1 becomes 0.5 to cancel P's 2.
// KeepLocal leaves (1,1,1) alone: doubled and turned it is (2,2,-2), and P's (5,0,0) brings it to
// (7,2,-2), with the turns adding up to 135.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReparentTest,
    ::testing::Values(ReparentCase{"KeepWorld", true, {-0.5f, 0.5f, -2}, {0, -45, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0, 45, 0}},
                      ReparentCase{"KeepLocal", false, {1, 1, 1}, {0, 45, 0}, {1, 1, 1}, {7, 2, -2}, {0, 135, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, UnparentingKeepingTheWorldPoseMakesARootAgain) {
    Transform& p = Make("P").transform();
    p.SetLocalPosition({0, 3, 0});
    p.SetLocalScale({2, 2, 2});
    Transform& c = Make("C", &p).transform();
    c.SetLocalPosition({1, 0, 0});
    // Leaving out the second argument keeps the world pose, as the values below show: 1 * 2 = 2 in
    // x, P's 3 in y, and P's scale of 2 taken over.
    c.SetParent(nullptr);
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_EQ(p.childCount(), 0);
    ASSERT_EQ(scene().rootObjects().size(), 2u);
    // The new root goes after the existing ones.
    EXPECT_EQ(scene().rootObjects()[1], &c.gameObject());
    ExpectNear(c.localPosition(), {2, 3, 0}, "position");
    ExpectNear(c.localScale(), {2, 2, 2}, "scale");
}

TEST_F(TransformTest, SiblingOrder) {
    Transform& p = Make("P").transform();
    Transform& a = Make("a", &p).transform();
    Transform& b = Make("b", &p).transform();
    Transform& c = Make("c", &p).transform();
    // Reads the children afresh on each call, so one string shows the whole current order.
    auto names = [&] {
        std::string s;
        for (Transform* t : p.children()) s += t->gameObject().name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    c.SetSiblingIndex(0);
    EXPECT_EQ(names(), "cab");
    a.SetAsLastSibling();
    EXPECT_EQ(names(), "cba");
    a.SetAsFirstSibling();
    EXPECT_EQ(names(), "acb");
    // An index past the end is clamped to the last place, which b already holds, so the order
    // stays; a negative one is clamped to the first.
    b.SetSiblingIndex(99);
    EXPECT_EQ(names(), "acb");
    b.SetSiblingIndex(-5);
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    EXPECT_EQ(p.GetChild(0), &b);
    // Three children make 3 the first index out of range; GetChild answers null there instead of
    // clamping as the setter does.
    EXPECT_EQ(p.GetChild(3), nullptr);
    EXPECT_EQ(p.GetChild(-1), nullptr);
}

TEST_F(TransformTest, RootSiblingOrderDecidesLookupOrder) {
    Make("first").AddComponent<Component>();
    GameObject& second = Make("second");
    second.AddComponent<Component>();
    EXPECT_EQ(scene().FindFirst<Component>()->gameObject().name(), "first");
    // Moves the younger object ahead, so that lookup by creation order and lookup by sibling order
    // give different answers.
    second.transform().SetAsFirstSibling();
    EXPECT_EQ(second.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(scene().FindFirst<Component>()->gameObject().name(), "second");
}

TEST_F(TransformTest, FindChildPath) {
    Transform& p = Make("P").transform();
    Transform& a = Make("A", &p).transform();
    Transform& b = Make("B", &a).transform();
    // With this one present, a search that went down through A first would return the wrong B for
    // the plain name.
    Make("B", &p);  // same name one level up
    b.gameObject().SetActive(false);
    EXPECT_EQ(p.Find("A/B"), &b) << "inactive children are found too";
    EXPECT_EQ(p.Find("A"), &a);
    // Each part of a path matches direct children only, so this is P's own child and not the B
    // under A.
    EXPECT_EQ(p.Find("B"), p.GetChild(1));
    // A missing last part and a missing first part both give null, with no partial match returned.
    EXPECT_EQ(p.Find("A/C"), nullptr);
    EXPECT_EQ(p.Find("C/B"), nullptr);
    EXPECT_EQ(a.Find("B"), &b);
    EXPECT_EQ(&b.root(), &p);
}

TEST_F(TransformTest, ParentCycleIsRefusedWithAnError) {
    Transform& p = Make("P").transform();
    Transform& c = Make("C", &p).transform();
    Transform& g = Make("G", &c).transform();
    // G is a grandchild of P, so accepting this would close a ring that has no root.
    p.SetParent(&g);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'P'"), std::string::npos) << Errors()[0];
    // The message names the refused parent by its full path, which also shows why it was refused.
    EXPECT_NE(Errors()[0].find("'P/C/G'"), std::string::npos) << Errors()[0];
    // A transform as its own parent is the shortest cycle and is refused likewise.
    p.SetParent(&p);
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_EQ(g.parent(), &c);
    EXPECT_EQ(scene().rootObjects().size(), 1u);
    EXPECT_TRUE(g.IsChildOf(p));
    EXPECT_FALSE(p.IsChildOf(g));
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivatesInHierarchy) {
    GameObject& off = Make("Off");
    off.SetActive(false);
    GameObject& o = Make("O");
    o.transform().SetParent(&off.transform());
    // The object's own flag is untouched by the move; only the state worked out through its
    // parents changes, so it comes back by itself once O is a root again.
    EXPECT_TRUE(o.activeSelf());
    EXPECT_FALSE(o.activeInHierarchy());
    // Scene lookup skips inactive objects, unlike Transform::Find, which returns them.
    EXPECT_EQ(scene().Find("O"), nullptr);
    o.transform().SetParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_EQ(scene().Find("O"), &o);
}

TEST_F(TransformTest, WorldVersionGrowsWhenAnAncestorMoves) {
    Transform& p = Make("P").transform();
    Transform& c = Make("C", &p).transform();
    auto before = c.worldVersion();
    p.SetLocalPosition({1, 0, 0});
    EXPECT_GT(c.worldVersion(), before);
    // Read again after the move, so that the next check measures only the effect of an unrelated
    // object.
    before = c.worldVersion();
    Make("Other").transform().SetLocalPosition({3, 3, 3});
    EXPECT_EQ(c.worldVersion(), before);
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Transform& t = Make("T").transform();
    t.SetLocalEulerAngles({0, 90, 0});
    // Facing 90 degrees about y, its own forward is world +x, so this moves it to (1,0,0). Passing
    // true below uses the world axes instead.
    t.Translate({0, 0, 1});
    ExpectNear(t.position(), {1, 0, 0}, "along its own forward");
    t.Translate({0, 0, 1}, true);
    ExpectNear(t.position(), {1, 0, 1}, "along world forward");
    t.Rotate({0, 90, 0});
    ExpectNear(t.forward(), {0, 0, -1}, "turned again");
    // The target is straight above (1,0,1), parallel to the world's up axis, where up cannot help
    // to fix the sideways direction; forward must still come out right.
    t.LookAt({1, 5, 1});
    ExpectNear(t.forward(), {0, 1, 0}, "looking up");
}

TEST_F(TransformTest, NonFiniteValuesAreRefusedWithAnError) {
    Transform& t = Make("T").transform();
    t.SetLocalPosition({1, 2, 3});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad component refuses the whole vector: y and z must stay 2 and 3 rather than become 0.
    t.SetLocalPosition({nan, 0, 0});
    t.SetPosition({0, std::numeric_limits<float>::infinity(), 0});
    t.SetLocalScale({1, nan, 1});
    // All zeros has no length to normalise, so it is no rotation even though each number is
    // finite.
    t.SetLocalRotation(Quat(0, 0, 0, 0));
    t.SetLocalRotation(Quat(nan, 0, 0, 1));
    ExpectNear(t.localPosition(), {1, 2, 3}, "kept position");
    ExpectNear(t.localScale(), {1, 1, 1}, "kept scale");
    ExpectSameRotation(t.localRotation(), QuatIdentity(), "kept rotation");
    // One error for each of the five refused calls, and none for the valid one before them.
    ASSERT_EQ(Errors().size(), 5u);
    for (const auto& e : Errors()) EXPECT_NE(e.find("'T'"), std::string::npos) << e;
}

}  // namespace
}  // namespace engine
