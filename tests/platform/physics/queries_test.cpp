// Ray casts, sphere casts, line tests and overlaps: layers, triggers and hit data.

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

// Checks ray casts, sphere casts, line tests and overlaps against scenes whose distances can be
// worked out by hand. Many tests share a row of three shapes along +z, which is rebuilt on request
// with the nearest one's layer and trigger flag chosen by the caller. Queries follow directly on a
// build or a change, with no frame run in between, so they must see the current state of the
// scene. The last part sends rays closely past a box or a sphere and compares the hits with exact
// geometry.
class QueriesTest : public PhysicsTest {
protected:
    // Boxes of 1 m along +z at z = 5, 10 and 15, named Near, Middle and Far.
    void Row(int nearLayer = 0, bool nearIsTrigger = false) {
        // Near and Middle are static boxes, while Far is a sphere with a body, so a hit on it
        // carries a rigidbody. All reach 0.5 m from their centres, which puts the surfaces facing
        // the origin at z = 4.5, 9.5 and 14.5. Middle is on layer 5 in every row.
        Build([&](Scene& s) {
            GameObject& n = StaticBox(s, "Near", Vec3(0, 0, 5));
            n.SetLayer(nearLayer);
            n.GetComponent<BoxCollider>()->isTrigger = nearIsTrigger;
            StaticBox(s, "Middle", Vec3(0, 0, 10)).SetLayer(5);
            Ball(s, "Far", Vec3(0, 0, 15), 0.5f, 1, false);
        });
    }
    // Turns a miss into the word "nothing", so that a test can compare hits and misses alike with
    // one string.
    std::string FirstHit(Vec3 origin, Vec3 direction, LayerMask mask = kDefaultRaycastLayers) {
        RaycastHit hit;
        if (!world.Raycast(origin, direction, hit, kInfinity, mask)) return "nothing";
        return hit.gameObject->name();
    }
};

TEST_F(QueriesTest, RaycastReportsTheNearestHit) {
    Row();
    RaycastHit hit;
    // The direction has length 2, yet the distance below is 4.5: it is measured in metres, not in
    // multiples of the direction.
    ASSERT_TRUE(world.Raycast(Vec3(0.2f, 0.1f, 0), Vec3(0, 0, 2), hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<BoxCollider>());
    // Near has a collider but no body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);

    // Coming from behind, the ray meets Far's back at z = 15.5, so the distance is 30 - 15.5 =
    // 14.5.
    ASSERT_TRUE(world.Raycast(Vec3(0, 0, 30), Vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.gameObject->name(), "Far");
    EXPECT_NE(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
}

TEST_F(QueriesTest, MaxDistanceAndDegenerateRays) {
    Row();
    // Near's face is at 4.5, so the limits 4.4 and 4.6 lie just on either side of it.
    EXPECT_FALSE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), 4.4f));
    EXPECT_TRUE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), 4.6f));
    // A zero direction and a zero length count as plain misses and report no error.
    EXPECT_FALSE(world.Raycast(Vec3(0.0f), Vec3(0.0f), 100.0f));
    EXPECT_FALSE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), 0.0f));
    EXPECT_FALSE(world.Raycast(Vec3(0.0f), Vec3(0, 0, -1)));
    EXPECT_TRUE(Errors().empty());
}

struct MaskCase {
    const char* name;
    // Layer given to Near; the other two shapes keep theirs.
    int nearLayer;
    LayerMask mask;
    const char* expected;
};

// The rows cover masks that pass, skip or single out a layer. The fifth clears bit 0 as well as
// bit 5, which takes out Near and Middle, and Far is not hit either.
const MaskCase kMaskCases[] = {
    {"default layers", 0, kDefaultRaycastLayers, "Near"},
    {"Ignore Raycast is skipped by default", kIgnoreRaycastLayer, kDefaultRaycastLayers, "Middle"},
    {"Ignore Raycast is hit when asked for", kIgnoreRaycastLayer, kAllLayers, "Near"},
    {"only layer 5", 0, LayerBit(5), "Middle"},
    {"layer 5 left out", 0, kAllLayers & ~LayerBit(5) & ~LayerBit(0), "nothing"},
    {"layer 0 only", 0, LayerBit(0), "Near"},
    {"no layers", 0, 0, "nothing"},
};

TEST_F(QueriesTest, LayerMasksChooseWhatRaysHit) {
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.name);
        Row(c.nearLayer);
        EXPECT_EQ(FirstHit(Vec3(0.0f), Vec3(0, 0, 1), c.mask), c.expected);
    }
}

TEST_F(QueriesTest, TriggerFlagDecidesWhetherTriggersAreHit) {
    // Near is a trigger here. The flag is read by each query, so switching it needs no rebuild.
    Row(0, true);
    EXPECT_TRUE(world.queriesHitTriggers);
    EXPECT_EQ(FirstHit(Vec3(0.0f), Vec3(0, 0, 1)), "Near");
    world.queriesHitTriggers = false;
    EXPECT_EQ(FirstHit(Vec3(0.0f), Vec3(0, 0, 1)), "Middle");
    // The segment ends at z = 6, past Near but short of Middle, so with triggers left out there is
    // nothing to hit.
    EXPECT_FALSE(world.Linecast(Vec3(0.0f), Vec3(0, 0, 6)));
    world.queriesHitTriggers = true;
    EXPECT_TRUE(world.Linecast(Vec3(0.0f), Vec3(0, 0, 6)));
}

TEST_F(QueriesTest, LayerChangesCountAtOnce) {
    Row();
    // No frame runs between this and the ray, so the new layer has to count without a step.
    scene().Find("Near")->SetLayer(kIgnoreRaycastLayer);
    EXPECT_EQ(FirstHit(Vec3(0.0f), Vec3(0, 0, 1)), "Middle");
}

TEST_F(QueriesTest, InactiveAndDisabledCollidersAreNotHit) {
    Row();
    scene().Find("Near")->SetActive(false);
    EXPECT_EQ(FirstHit(Vec3(0.0f), Vec3(0, 0, 1)), "Middle");
    // Near is switched off through its object and Middle through its collider alone; both ways
    // must take the shape out of the queries, which leaves Far.
    scene().FindByPath("Middle")->GetComponent<BoxCollider>()->enabled = false;
    EXPECT_EQ(FirstHit(Vec3(0.0f), Vec3(0, 0, 1)), "Far");
}

TEST_F(QueriesTest, RaycastAllListsEveryColliderNearestFirst) {
    // Near goes on the layer that the default mask skips, so two of the three shapes remain.
    Row(kIgnoreRaycastLayer);
    auto hits = world.RaycastAll(Vec3(0.0f), Vec3(0, 0, 1));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "Middle");
    EXPECT_NEAR(hits[0].distance, 9.5f, 1e-4f);
    EXPECT_EQ(hits[1].gameObject->name(), "Far");
    EXPECT_NEAR(hits[1].distance, 14.5f, 1e-4f);
    // With all layers Near counts again, but the limit of 12 cuts off Far at 14.5, so the count is
    // 2 once more.
    EXPECT_EQ(world.RaycastAll(Vec3(0.0f), Vec3(0, 0, 1), 12, kAllLayers).size(), 2u);
}

TEST_F(QueriesTest, SphereCastDistanceIsHowFarTheCentreTravelled) {
    Row();
    RaycastHit hit;
    ASSERT_TRUE(world.SphereCast(Vec3(0.0f), 0.25f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    // The sphere touches the face at 4.5 when its centre is one radius short of it: 4.5 - 0.25 =
    // 4.25. The hit point is on the box, not at the centre. A limit of 4.0 therefore misses at the
    // end of this test.
    EXPECT_NEAR(hit.distance, 4.25f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
    // A sphere wide enough to graze the box's edge from the side: it touches the edge
    // at x = 0.5, z = 4.5 when its centre is sqrt(0.6^2 - 0.5^2) short of it.
    ASSERT_TRUE(world.SphereCast(Vec3(1, 0, 0), 0.6f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    // sqrt(0.11) is about 0.332, so the centre travels about 4.168.
    EXPECT_NEAR(hit.distance, 4.5f - std::sqrt(0.36f - 0.25f), 1e-4f);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-4f);
    // At x = 1.2 the box's side is 0.7 away, more than the radius 0.6.
    EXPECT_FALSE(world.SphereCast(Vec3(1.2f, 0, 0), 0.6f, Vec3(0, 0, 1), hit));
    EXPECT_FALSE(world.SphereCast(Vec3(0.0f), 0.25f, Vec3(0, 0, 1), hit, 4.0f));
}

TEST_F(QueriesTest, SphereCastSkipsWhatItStartsIn) {
    Row();
    RaycastHit hit;
    // The sphere starts at the centre of Near, which must neither be reported nor stop the sweep.
    ASSERT_TRUE(world.SphereCast(Vec3(0, 0, 5), 0.25f, Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject->name(), "Middle");
}

TEST_F(QueriesTest, LinecastTestsTheSegmentOnly) {
    Row();
    RaycastHit hit;
    EXPECT_FALSE(world.Linecast(Vec3(0.0f), Vec3(0, 0, 4), hit));
    ASSERT_TRUE(world.Linecast(Vec3(0.0f), Vec3(0, 0, 12), hit));
    EXPECT_EQ(hit.gameObject->name(), "Near");
    // Swapping the ends changes the answer: from z = 12 the first surface is Middle's back at
    // 10.5, and the distance 1.5 counts from the first point.
    ASSERT_TRUE(world.Linecast(Vec3(0, 0, 12), Vec3(0.0f), hit));
    EXPECT_EQ(hit.gameObject->name(), "Middle");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    // This segment lies in the gap between Near's back at 5.5 and Middle's front at 9.5.
    EXPECT_FALSE(world.Linecast(Vec3(0, 0, 6), Vec3(0, 0, 9)));
}

TEST_F(QueriesTest, OverlapSphereFindsTouchingColliders) {
    Row();
    // The centre is 2.0 m from both boxes' facing sides, so radius 2.2 reaches both and 1.9
    // neither.
    auto found = world.OverlapSphere(Vec3(0, 0, 7.5f), 2.2f);
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::string> names{found[0]->gameObject().name(), found[1]->gameObject().name()};
    // Sorted so that the test does not depend on the order in which colliders are found.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Middle", "Near"}));
    EXPECT_EQ(world.OverlapSphere(Vec3(0, 0, 7.5f), 1.9f).size(), 0u);
    EXPECT_EQ(world.OverlapSphere(Vec3(0, 0, 7.5f), 2.2f, LayerBit(5)).size(), 1u);
}

TEST_F(QueriesTest, RaysHitPartsOfCompoundBodiesOnTheirOwnLayers) {
    Build([&](Scene& s) {
        GameObject& root = Object(s, "Robot", Vec3(0, 0, 10));
        // The body sits on the root, which has no collider of its own; the shapes are on its
        // children.
        root.AddComponent<RigidBody>().useGravity = false;
        GameObject& shield = s.CreateObject("Shield", &root.transform());
        // Puts the shield at z = 8 in the world, in front of the core at 10.
        shield.transform().SetLocalPosition(Vec3(0, 0, -2));
        shield.AddComponent<BoxCollider>();
        shield.SetLayer(kIgnoreRaycastLayer);
        GameObject& core = s.CreateObject("Core", &root.transform());
        core.AddComponent<SphereCollider>();
    });
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), hit, 100, kAllLayers));
    EXPECT_EQ(hit.gameObject->name(), "Shield");
    ASSERT_TRUE(world.Raycast(Vec3(0.0f), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.gameObject->name(), "Core");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // The hit names the child as its object but the root's body as its rigidbody.
    EXPECT_EQ(hit.rigidbody, scene().Find("Robot")->GetComponent<RigidBody>());
}

// Rays of the ray-cast benchmark on which the layer and Bullet's own ray test disagree:
// each passes a few millimetres outside a unit box or sphere, which Bullet's approximate
// convex cast counts as a hit. The layer answers with the exact shape: a miss, and a hit
// at the exact distance once the ray is moved 3 cm towards the shape.
struct GrazeCase {
    const char* name;
    // Chooses the collider, left at its default size: a box if true, otherwise a sphere.
    bool box;
    Vec3 centre, origin, direction;
    Vec3 towards;  // moves the ray into the shape
};

class GrazingRayTest : public PhysicsTest, public ::testing::WithParamInterface<GrazeCase> {};

TEST_P(GrazingRayTest, AGrazingRayMissesAndOneJustInsideHitsAtTheExactDistance) {
    const GrazeCase& c = GetParam();
    Build([&](Scene& s) {
        GameObject& o = s.CreateObject("Shape");
        o.transform().SetPosition(c.centre);
        if (c.box) o.AddComponent<BoxCollider>();
        else o.AddComponent<SphereCollider>();
    });
    // The directions are written with three decimals, and the formulas below hold only for a unit
    // vector.
    const Vec3 d = glm::normalize(c.direction);
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast(c.origin, d, hit, 100)) << "hit at " << hit.distance;

    const Vec3 inside = c.origin + c.towards;
    ASSERT_TRUE(world.Raycast(inside, d, hit, 100));
    // From here on the ray starts relative to the shape's centre, so the shape can be treated as
    // lying at the origin.
    const Vec3 o = inside - c.centre;
    float expected = 0;
    if (c.box) {
        // Holds only for a ray that comes down and enters through the top, as the box case does:
        // o.y = 0.681 gives 0.181 / 0.304, about 0.595. There z is about 0.491, just inside the
        // edge at 0.5.
        expected = (o.y - 0.5f) / -d.y;  // through the top face
    } else {
        float b = glm::dot(o, d);
        // The nearer root of |o + t d|^2 = 0.5^2. For the sphere case b is about -0.268 and the
        // root term about 0.082, so the distance is about 0.187. Without the shift the value under
        // the root is negative, which means a miss.
        expected = -b - std::sqrt(b * b - glm::dot(o, o) + 0.25f);
    }
    EXPECT_NEAR(hit.distance, expected, 1e-4f);
    // Checks the point apart from the distance: it must lie on the top face, or one radius from
    // the sphere's centre.
    if (c.box) EXPECT_NEAR(hit.point.y - c.centre.y, 0.5f, 1e-4f);
    else EXPECT_NEAR(glm::length(hit.point - c.centre), 0.5f, 1e-4f);
}

// The names end up in the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    BenchmarkRays, GrazingRayTest,
    ::testing::Values(GrazeCase{"BoxEdge", true, {12.155f, 19.787f, 19.820f}, {12.081f, 20.468f, 19.931f},
                                {0.658f, -0.304f, 0.689f}, {0, 0, -0.03f}},
                      GrazeCase{"Sphere", false, {2.433f, -12.277f, 1.425f}, {2.073f, -11.993f, 1.100f},
                                {-0.408f, -0.529f, 0.744f}, {0.02f, 0, -0.02f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::physics_test
