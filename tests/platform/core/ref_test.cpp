// Weak references to objects and components.

#include "test_engine.hpp"

namespace engine {
namespace {

class RefTest : public testkit::EngineTest {};

// Base and Derived form a chain under Component, while Unrelated sits beside it. The conversion
// checks below need both shapes: a step up the chain must work, a step down or sideways must not.
class Base : public Component {};
class Derived : public Base {
public:
    int value = 7;
};
class Unrelated : public Component {};

TEST_F(RefTest, EmptyRefs) {
    Ref<GameObject> none;
    // Copy initialisation compiles only if nullptr converts to a Ref implicitly.
    Ref<Component> null = nullptr;
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(null);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(none == Ref<GameObject>(nullptr));
}

TEST_F(RefTest, RefsReachTheirTargetsAndConvertToBaseTypes) {
    Load([](Scene& s) { s.CreateObject("O").AddComponent<Derived>(); });
    GameObject& o = *scene().Find("O");
    Derived& d = *o.GetComponent<Derived>();

    Ref<GameObject> ro = o.ref();
    Ref<Component> rc = d.ref();
    // A plain ref() on a component is typed as Component; refAs names the type wanted and checks
    // it against the real object.
    Ref<Derived> rd = d.refAs<Derived>();
    Ref<Base> rb = rd;
    EXPECT_EQ(ro.get(), &o);
    EXPECT_EQ(rc.get(), &d);
    EXPECT_EQ(rd.get()->value, 7);
    EXPECT_EQ(rb.get(), static_cast<Base*>(&d));
    // Refs of different static types compare by target, so two views of one component are equal.
    EXPECT_TRUE(rb == rc);
    EXPECT_TRUE(d.refAs<Unrelated>().empty()) << "a ref to the wrong type reads as empty";
    static_assert(std::is_convertible_v<Ref<Derived>, Ref<Component>>);
    // Going down the chain must not compile as an implicit conversion, since a Base need not be a
    // Derived; refAs is the way to ask for that.
    static_assert(!std::is_convertible_v<Ref<Base>, Ref<Derived>>);
    static_assert(!std::is_convertible_v<Ref<Unrelated>, Ref<Base>>);
}

TEST_F(RefTest, RefsReadEmptyOnceTheTargetIsRemoved) {
    Load([](Scene& s) {
        GameObject& o = s.CreateObject("O");
        o.AddComponent<Derived>();
        // Child hangs under O, so removing O must empty the refs to Child and its component too,
        // though neither is named in the request.
        s.CreateObject("Child", &o.transform()).AddComponent<Derived>();
    });
    GameObject& o = *scene().Find("O");
    Ref<GameObject> ro = o.ref();
    Ref<Base> rb = o.GetComponent<Derived>()->refAs<Derived>();
    Ref<GameObject> child = scene().Find("O/Child")->ref();
    Ref<Derived> childComponent = child.get()->GetComponent<Derived>()->refAs<Derived>();
    // The copy is taken while the target is alive, so it shows that each ref notices the removal,
    // not just the one it was copied from.
    Ref<Base> copied = rb;

    // The delay is 0.5 s: a single default frame ends before that, and the 30 that follow pass it.
    scene().Remove(o, 0.5f);
    Frames(1);
    EXPECT_FALSE(ro.empty()) << "the removal is not due yet";
    Frames(30);
    EXPECT_TRUE(ro.empty());
    EXPECT_TRUE(rb.empty());
    EXPECT_TRUE(copied.empty());
    EXPECT_TRUE(child.empty());
    EXPECT_TRUE(childComponent.empty());
    // A ref made from an empty one stays empty.
    Ref<Component> fromEmpty = childComponent;
    EXPECT_TRUE(fromEmpty.empty());
}

TEST_F(RefTest, RefsReadEmptyAfterTheSceneIsReplaced) {
    Load([](Scene& s) { s.CreateObject("O").AddComponent<Derived>(); });
    Ref<GameObject> ro = scene().Find("O")->ref();
    Ref<Derived> rd = scene().Find("O")->GetComponent<Derived>()->refAs<Derived>();
    // The second scene builds an object with the same name and component, so a ref that looked its
    // target up by name would wrongly come back to life.
    Load([](Scene& s) { s.CreateObject("O").AddComponent<Derived>(); }, "Next");
    EXPECT_TRUE(ro.empty());
    EXPECT_TRUE(rd.empty());
    // A new object with the same name is a different target.
    EXPECT_FALSE(scene().Find("O")->ref() == ro);
}

TEST_F(RefTest, RefToARemovedComponentIsEmptyWhileItsObjectStays) {
    Load([](Scene& s) {
        GameObject& o = s.CreateObject("O");
        o.AddComponent<Derived>();
        o.AddComponent<Base>();
    });
    GameObject& o = *scene().Find("O");
    Ref<Derived> rd = o.GetComponent<Derived>()->refAs<Derived>();
    Ref<GameObject> ro = o.ref();
    // Only the component goes, so the reference to its object stays usable after the frame. The
    // separately added Base must survive as well.
    scene().Remove(*rd.get());
    Frames(1);
    EXPECT_TRUE(rd.empty());
    EXPECT_FALSE(ro.empty());
    EXPECT_EQ(o.GetComponent<Derived>(), nullptr);
    EXPECT_NE(o.GetComponent<Base>(), nullptr);
}

}  // namespace
}  // namespace engine
