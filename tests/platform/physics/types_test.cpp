// The physics and camera types as scene files see them.

#include <nlohmann/json.hpp>

#include "platform/core/camera.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/type_registry.hpp"

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

// Reads plain values only.
class PlainValues : public FieldReadContext {
public:
    // References, asset paths and action lists all fail through Refuse, so a field that asks the
    // context for one of them makes Read fail with that message.
    bool ResolveObject(const Json&, GameObject*&, FieldError& e) override { return Refuse(e); }
    bool ResolveComponent(const Json&, const TypeInfo&, Component*&, FieldError& e) override { return Refuse(e); }
    bool CheckAssetPath(const std::string&, FieldError& e) override { return Refuse(e); }
    bool ReadActions(const Json&, ActionList&, FieldError& e) override { return Refuse(e); }

private:
    // Returns false so that an override can set the message and report failure in a single return.
    static bool Refuse(FieldError& e) {
        e.message = "not a plain value";
        return false;
    }
};

class TypesTest : public ::testing::Test {
protected:
    // Runs before each test body, because the lookups by type name below need the types in the
    // global registry.
    TypesTest() {
        engine::RegisterQueuedTypes();
    }
    // Goes the way a scene file value does: type, then field by name, then the field's own reader.
    // A failed ASSERT leaves only this helper, so the calling test carries on and its later checks
    // run too.
    static void Read(Component& c, const std::string& field, const Json& value) {
        const TypeInfo* t = TypeRegistry::Global().Of(c);
        ASSERT_NE(t, nullptr);
        const FieldInfo* f = t->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        PlainValues ctx;
        FieldError e;
        ASSERT_TRUE(f->read(c, value, ctx, e)) << e.message;
    }
};

TEST_F(TypesTest, FieldsReadIntoTheComponents) {
    auto box = TypeRegistry::Global().Find("BoxCollider")->factory();
    Read(*box, "size", Json::array({1, 2, 3}));
    Read(*box, "isTrigger", true);
    auto& b = static_cast<BoxCollider&>(*box);
    EXPECT_EQ(b.size, Vec3(1, 2, 3));
    EXPECT_TRUE(b.isTrigger);

    auto body = TypeRegistry::Global().Find("RigidBody")->factory();
    Read(*body, "mass", 2.5);
    Read(*body, "isKinematic", true);
    auto& rb = static_cast<RigidBody&>(*body);
    EXPECT_EQ(rb.mass, 2.5f);
    EXPECT_TRUE(rb.isKinematic);
    const OperationInfo* op = TypeRegistry::Global().Find("RigidBody")->FindOperation("SetKinematic");
    ASSERT_NE(op, nullptr);
    // Only the kind is set, so the argument carries its default boolean. The true read into
    // isKinematic above is what makes the change to false visible.
    ActionArg arg;
    arg.kind = ArgKind::Bool;
    op->invoke(*body, arg);
    EXPECT_FALSE(rb.isKinematic);

    auto cam = TypeRegistry::Global().Find("Camera")->factory();
    Read(*cam, "fieldOfView", 45);
    Read(*cam, "backgroundColor", Json::array({0, 0.5, 1, 1}));
    EXPECT_EQ(static_cast<Camera&>(*cam).fieldOfView, 45);
    EXPECT_EQ(static_cast<Camera&>(*cam).backgroundColor, (Color{0, 0.5f, 1, 1}));
}

}  // namespace
}  // namespace engine::physics_test
