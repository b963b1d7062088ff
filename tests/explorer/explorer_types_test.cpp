// Registration for scene files, clones and state dumps: every field and operation under
// its own name, and a cloned body that keeps its references inside the clone.

#include "platform/scenefile/instantiate.hpp"
#include "explorer_fixture.hpp"

namespace game::testing {
namespace {

using engine::TypeRegistry;

// The names expected of one type. The field list has to be complete, because its length is
// compared with the registered count; operations are only looked up by name, so an extra one goes
// unnoticed.
struct TypeCase {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> operations;
};

TEST(ExplorerTypes, EveryFieldAndOperationIsRegistered) {
    // This is a plain TEST without the explorer fixture, so nothing else in it registers the
    // types.
    RegisterExplorerTypes();
    const TypeCase cases[] = {
        {"FPSControls", {"moveSpeed", "jumpStrength", "lookSensitivity", "lookSmoothing"}, {}},
        {"FirstPersonMovement", {"speed", "canMove", "character", "startPos", "startRot", "cameraStartRot"}, {"Reset"}},
        {"FirstPersonLook",
         {"character", "currentMouseLook", "appliedMouseDelta", "controls", "sensitivity", "smoothing", "canMove"},
         {"Prepare"}},
        {"Jump", {"groundCheck", "rigidbody", "jumpStrength", "canMove", "moveScript"}, {"JumpEvent"}},
        {"GroundCheck", {"maxGroundDistance", "isGrounded"}, {}},
        {"Zoom", {"sensitivity", "camera", "defaultFOV", "maxZoom", "zoomAmount"}, {}},
        {"ThirdPersonCharacter", {"animator", "walkParam", "jumpParam"}, {"SetWalk", "SetJump"}},
        {"JoystickMovement", {"joystickType", "joystick", "moveScript", "lookScript", "alphaValue"},
         {"SetCursor", "UnlockCursor"}},
        {"InGameSettings", {"senSlider", "sliderVal", "personLook", "controls", "panel", "crossHair"},
         {"UpdateSlider", "OpenSettingPanel", "CloseSettings"}},
    };
    for (const TypeCase& c : cases) {
        const engine::TypeInfo* info = TypeRegistry::Global().Find(c.type);
        // Stops the whole test at the first type that is not found, as the checks below read
        // through `info`.
        ASSERT_NE(info, nullptr) << c.type;
        // A type is created by name through its factory; without one it could be described but not
        // built.
        EXPECT_TRUE(info->factory) << c.type;
        int own = 0;
        info->ForEachField([&](const engine::FieldInfo&) { ++own; });
        // The count catches a field that was registered but not listed, and the lookups below
        // catch one that was listed but not registered. Jump, for example, must have exactly five
        // fields, so adding a sixth fails here until its name joins the table.
        EXPECT_EQ(own, static_cast<int>(c.fields.size())) << c.type;
        for (const char* f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
        for (const char* o : c.operations) EXPECT_NE(info->FindOperation(o), nullptr) << c.type << "." << o;
    }
    const auto* bridge = TypeRegistry::Global().Find("JoystickMovement");
    // Names alone do not show how a value is stored or passed, so one enum field and one operation
    // with a bool argument are checked for their kind.
    EXPECT_EQ(bridge->FindField("joystickType")->kind, engine::FieldKind::Enum);
    EXPECT_EQ(bridge->FindOperation("SetCursor")->arg, engine::ArgKind::Bool);
}

class ExplorerCloneTest : public ExplorerTest {};

TEST_F(ExplorerCloneTest, ACloneOfTheBodyPointsAtItsOwnGroundCheckAndCopiesTheTuning) {
    Body body;
    Start([&](Scene& s) {
        body = MakeBody(s);
        body.jump->jumpStrength = 7;
        body.look->smoothing = 3;
        body.ground->maxGroundDistance = 0.5f;
    });
    // The copy goes five units along x from the source, which stands at the origin.
    GameObject* copy = engine::Instantiate(*body.object, Vec3(5, 0, 0), engine::QuatIdentity());
    ASSERT_NE(copy, nullptr);
    Jump* jump = copy->GetComponent<Jump>();
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(jump->groundCheck.get(), nullptr);
    EXPECT_NE(jump->groundCheck.get(), body.ground);
    // Being different from the source's check is not enough: the new one must also hang below the
    // copy.
    EXPECT_TRUE(jump->groundCheck.get()->transform().IsChildOf(copy->transform()));
    EXPECT_FLOAT_EQ(jump->groundCheck.get()->maxGroundDistance, 0.5f);
    EXPECT_FLOAT_EQ(jump->jumpStrength, 7.0f);
    // The view is the first child that MakeBody creates, so a child added ahead of it would break
    // this lookup.
    auto* look = copy->transform().GetChild(0)->gameObject().GetComponent<FirstPersonLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->character.get(), copy);  // remapped to the clone's body
    EXPECT_FLOAT_EQ(look->smoothing, 3.0f);
}

}  // namespace
}  // namespace game::testing
