/*
 * Checks that Instantiate copies a tree of objects with its component values and points references
 * at the right copies. SetUp builds a template of a root and two children whose probes refer to
 * each other, to the root and to an object outside, and each test clones it or a part of it.
 * Probes report their creation through a global list that SetUp connects and TearDown disconnects,
 * which shows when a clone's creation steps ran and that the template had none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace engine {
namespace {

// The engine calls OnCreate without any link to the fixture, so the list is reached through this
// pointer. It is null outside a test, and OnCreate checks for that.
std::vector<std::string>* g_created = nullptr;

class CloneProbe : public Component {
public:
    int count = 0;
    float speed = 1;
    std::string label;
    Ref<GameObject> partner;        // inside or outside the cloned tree
    Ref<CloneProbe> peer;           // component reference
    std::vector<Ref<GameObject>> list;
    // Set by OnCreate alone and not registered as a field. Reading it straight after Instantiate,
    // with no frame run in between, shows whether creation happened inside the call.
    bool createdBeforeReturn = false;

    void OnCreate() override {
        createdBeforeReturn = true;
        if (g_created) g_created->push_back(gameObject().name());
    }
};

class CloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global()
            .Register<CloneProbe>("CloneProbe")
            .Field("count", &CloneProbe::count)
            .Field("speed", &CloneProbe::speed)
            .Field("label", &CloneProbe::label)
            .Field("partner", &CloneProbe::partner)
            .Field("peer", &CloneProbe::peer)
            .Field("list", &CloneProbe::list);
        engine.log().Capture();
        g_created = &created;
        outside = &engine.scene().CreateObject("Outside");
        // Template: Root (probe) with children A (probe) and B.
        root = &engine.scene().CreateTemplateObject("Root");
        a = &engine.scene().CreateTemplateObject("A");
        b = &engine.scene().CreateTemplateObject("B");
        a->transform().SetParent(&root->transform(), false);
        b->transform().SetParent(&root->transform(), false);
        a->transform().SetLocalPosition(Vec3(1, 2, 3));
        // B differs from the defaults in active state, tag and layer, so a clone that merely got
        // default values would fail the checks.
        b->SetActive(false);
        b->SetTag("Hidden");
        b->SetLayer(5);
        rootProbe = &root->AddComponent<CloneProbe>();
        aProbe = &a->AddComponent<CloneProbe>();
        rootProbe->count = 7;
        rootProbe->speed = 2.5f;
        rootProbe->label = "root";
        rootProbe->partner = a->ref();
        // Root's probe points at A's and A's points back, a cycle. Whichever copy is made first,
        // one of its references leads to a copy that does not exist yet.
        rootProbe->peer = aProbe->refAs<CloneProbe>();
        // One entry of each sort: a child, an object outside the tree and the root itself. Only
        // the first and last should change in a clone, and the order must stay.
        rootProbe->list = {b->ref(), outside->ref(), root->ref()};
        aProbe->partner = outside->ref();
        aProbe->peer = rootProbe->refAs<CloneProbe>();
        // Disables the component while A itself stays active, unlike B, whose whole object is
        // inactive.
        aProbe->enabled = false;
        engine.scene().AddTemplate("Root", *root);
    }
    // The list is a member of the fixture and dies with it, so the global must not keep pointing
    // at it.
    void TearDown() override { g_created = nullptr; }

    Engine engine;
    std::vector<std::string> created;
    GameObject* outside = nullptr;
    GameObject *root = nullptr, *a = nullptr, *b = nullptr;
    CloneProbe *rootProbe = nullptr, *aProbe = nullptr;
};

TEST_F(CloneTest, CopiesValuesAndRemapsReferencesInsideTheTree) {
    GameObject* clone = Instantiate(*root);
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone, root);
    EXPECT_TRUE(clone->isLive());
    EXPECT_FALSE(clone->isTemplate());
    // Fatal, since the children are fetched by index next.
    ASSERT_EQ(clone->transform().childCount(), 2);
    GameObject& ca = clone->transform().GetChild(0)->gameObject();
    GameObject& cb = clone->transform().GetChild(1)->gameObject();
    EXPECT_EQ(ca.name(), "A");
    EXPECT_EQ(cb.name(), "B");
    EXPECT_FALSE(cb.activeSelf());
    EXPECT_EQ(cb.tag(), "Hidden");
    EXPECT_EQ(cb.layer(), 5);
    EXPECT_EQ(ca.transform().localPosition(), Vec3(1, 2, 3));

    auto* cp = clone->GetComponent<CloneProbe>();
    auto* cap = ca.GetComponent<CloneProbe>();
    ASSERT_TRUE(cp && cap);
    EXPECT_EQ(cp->count, 7);
    EXPECT_EQ(cp->speed, 2.5f);
    EXPECT_EQ(cp->label, "root");
    // Pointers are compared, not names: the template's A has the same name, so only identity shows
    // that the reference was moved to the copy.
    EXPECT_EQ(cp->partner.get(), &ca) << "reference inside the template follows the clone";
    EXPECT_EQ(cp->peer.get(), cap);
    ASSERT_EQ(cp->list.size(), 3u);
    EXPECT_EQ(cp->list[0].get(), &cb);
    EXPECT_EQ(cp->list[1].get(), outside) << "reference outside the template stays";
    EXPECT_EQ(cp->list[2].get(), clone);
    EXPECT_EQ(cap->partner.get(), outside);
    EXPECT_EQ(cap->peer.get(), cp);
    EXPECT_FALSE(cap->enabled);
    // The template itself is untouched.
    EXPECT_EQ(rootProbe->partner.get(), a);
    EXPECT_EQ(aProbe->peer.get(), rootProbe);
}

TEST_F(CloneTest, CreationStepsRunBeforeTheCallReturnsOnlyForActiveObjects) {
    GameObject* clone = Instantiate(*root);
    EXPECT_TRUE(clone->GetComponent<CloneProbe>()->createdBeforeReturn);
    // A's probe is disabled but its object is active: it is created (not started).
    EXPECT_EQ(created, (std::vector<std::string>{"Root", "A"}));
    EXPECT_FALSE(rootProbe->createdBeforeReturn) << "templates get no lifecycle";
}

// Uses a parent that is both moved and turned, so local and world values differ and a mix-up of
// the two shows.
TEST_F(CloneTest, UnderAParentKeepsLocalValuesAndAtAPoseSetsTheWorldPose) {
    GameObject& holder = engine.scene().CreateObject("Holder");
    holder.transform().SetPosition(Vec3(10, 0, 0));
    holder.transform().SetRotation(Euler(0, 90, 0));
    root->transform().SetLocalPosition(Vec3(0, 0, 1));

    // The local (0, 0, 1) is kept. The holder's quarter turn makes it (1, 0, 0), and adding the
    // holder's (10, 0, 0) gives the world position (11, 0, 0).
    GameObject* underParent = Instantiate(*root, &holder.transform());
    EXPECT_EQ(underParent->transform().parent(), &holder.transform());
    EXPECT_EQ(underParent->transform().localPosition(), Vec3(0, 0, 1));
    Vec3 world = underParent->transform().position();
    EXPECT_NEAR(world.x, 11, 1e-5);  // forward of a quarter turn about y is +x
    EXPECT_NEAR(world.z, 0, 1e-5);

    // Here the given pose is in world space despite the parent. To stand at (5, 6, 7), the clone
    // needs the local position (-7, 6, -5): the offset (-5, 6, 7) from the holder, turned back by
    // 90 degrees.
    GameObject* atPose = Instantiate(*root, Vec3(5, 6, 7), Euler(0, 180, 0), &holder.transform());
    EXPECT_EQ(atPose->transform().parent(), &holder.transform());
    Vec3 p = atPose->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 6, 1e-4);
    EXPECT_NEAR(p.z, 7, 1e-4);
    EXPECT_LT(Angle(atPose->transform().rotation(), Euler(0, 180, 0)), 0.01f);
}

// The call takes a component and returns the matching component on the copied object, not the
// object. The partner lies outside what was cloned, so it still names the original.
TEST_F(CloneTest, CloningAComponentGivesTheCloneCounterpart) {
    CloneProbe* copy = Instantiate(*aProbe);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, aProbe);
    EXPECT_EQ(copy->gameObject().name(), "A");
    EXPECT_EQ(copy->partner.get(), outside);
}

TEST_F(CloneTest, RemovedOriginalGivesNothing) {
    GameObject& live = engine.scene().CreateObject("Live");
    live.AddComponent<CloneProbe>();
    Ref<GameObject> ref = live.ref();
    engine.scene().Remove(live);
    // A frame passes before the check, so the removal has been carried out by the time the
    // reference is tested.
    engine.Frame(0.02f);
    EXPECT_FALSE(ref);
    // A clone of a live scene object copies it.
    GameObject& other = engine.scene().CreateObject("Other");
    other.AddComponent<CloneProbe>().count = 3;
    GameObject* copy = Instantiate(other);
    EXPECT_EQ(copy->GetComponent<CloneProbe>()->count, 3);
}

}  // namespace
}  // namespace engine
