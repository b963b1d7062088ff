// The physics and camera types as scene files see them.

#include "platform/core/camera.hpp"
#include "platform/physics/camera_types.hpp"
#include "platform/physics/physics_types.hpp"
#include "platform/scenefile/type_registry.hpp"

#include "physics_test.hpp"

namespace engine::physics_test {
namespace {

// Reads plain values only.
class PlainValues : public FieldReadContext {
public:
    bool ResolveObject(const Json&, GameObject*&, FieldError& e) override { return Refuse(e); }
    bool ResolveComponent(const Json&, const TypeInfo&, Component*&, FieldError& e) override { return Refuse(e); }
    bool CheckAssetPath(const std::string&, FieldError& e) override { return Refuse(e); }
    bool ReadActions(const Json&, ActionList&, FieldError& e) override { return Refuse(e); }

private:
    static bool Refuse(FieldError& e) {
        e.message = "not a plain value";
        return false;
    }
};

class TypesTest : public ::testing::Test {
protected:
    TypesTest() {
        RegisterPhysicsTypes();
        RegisterPhysicsTypes();  // a second call changes nothing
        RegisterCameraTypes();
    }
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

TEST_F(TypesTest, EveryTypeHasItsFields) {
    const std::pair<const char*, std::vector<const char*>> expected[] = {
        {"RigidBody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "velocity", "angularVelocity",
                       "freezeRotationX", "freezeRotationY", "freezeRotationZ", "freezePositionX"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "center", "mesh", "convex"}},
        {"Camera", {"fieldOfView", "nearClipPlane", "farClipPlane", "backgroundColor"}},
    };
    for (const auto& [type, fields] : expected) {
        SCOPED_TRACE(type);
        const TypeInfo* t = TypeRegistry::Global().Find(type);
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->factory);
        for (const char* f : fields) EXPECT_NE(t->FindField(f), nullptr) << f;
    }
    const TypeInfo* collider = TypeRegistry::Global().Find("Collider");
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->factory);  // abstract
    EXPECT_TRUE(TypeRegistry::Global().Find("CapsuleCollider")->IsA(*collider));
    int sizes = 0;
    TypeRegistry::Global().Find("BoxCollider")->ForEachField([&](const FieldInfo& f) { sizes += f.name == "size"; });
    EXPECT_EQ(sizes, 1);
}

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
