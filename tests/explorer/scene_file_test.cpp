// A first-person body written as a scene file: the fields, references, enum names and
// action bindings as scene authors write them.

#include <filesystem>

#include "platform/scenefile/scene_file_source.hpp"
#include "platform/ui/button.hpp"
#include "explorer_fixture.hpp"

namespace game::testing {
namespace {

// Builds a playable body from JSON text instead of fixture calls, then drives it through its
// joystick, button and slider. The first test loads this text unchanged, swaps the scene into the
// engine and follows each written reference and action to its effect. The second test replaces one
// fragment of the text at a time and expects the loader to refuse it. Its fragments are searched
// for literally, so a change of spacing or field order here has to be repeated there. References
// name an object either by its id, as "player", or by its path, as "Player/Ground check".
constexpr const char* kScene = R"json({
  "name": "VizWalk",
  "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Controls", "components": [
      {"type": "FPSControls", "moveSpeed": 2, "jumpStrength": 3, "lookSensitivity": 1, "lookSmoothing": 1}]},
    {"id": "player", "name": "Player", "tag": "Player", "components": [
      {"type": "CapsuleCollider", "center": [0, 1, 0]},
      {"type": "RigidBody", "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
      {"type": "FirstPersonMovement", "speed": 2, "canMove": true},
      {"type": "Jump", "groundCheck": {"ref": "Player/Ground check", "component": "GroundCheck"},
       "jumpStrength": 3, "canMove": true}],
     "children": [
      {"name": "View", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
        {"type": "Camera"},
        {"type": "FirstPersonLook", "character": {"ref": "player"}, "smoothing": 1, "canMove": true},
        {"type": "Zoom", "maxZoom": 20}]},
      {"name": "Holder"},
      {"name": "Ground check", "position": [0, 0.01, 0], "components": [{"type": "GroundCheck"}]}
     ]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Right stick", "rect": {"anchoredPosition": [300, -600], "sizeDelta": [300, 300]},
       "components": [{"type": "Image"}, {"type": "FixedJoystick"}, {"type": "CanvasGroup"},
                      {"type": "JoystickMovement", "joystickType": "Right"}]},
      {"name": "Jump button", "rect": {"anchoredPosition": [300, -200], "sizeDelta": [200, 200]},
       "components": [{"type": "Image"},
                      {"type": "Button", "onClick": [{"target": "player", "component": "Jump", "call": "JumpEvent"}]}]},
      {"id": "settings", "name": "Settings", "components": [
        {"type": "InGameSettings", "senSlider": {"ref": "Canvas/Slider", "component": "Slider"},
         "sliderVal": {"ref": "Canvas/Value", "component": "Text"}}]},
      {"name": "Slider", "components": [
        {"type": "Slider", "value": 0.3,
         "onValueChanged": [{"target": "settings", "component": "InGameSettings", "call": "UpdateSlider"}]}]},
      {"name": "Value", "components": [{"type": "Text"}]}
    ]}
  ]
})json";

class SceneFileTest : public ExplorerTest {
protected:
    SceneFileTest() : source(std::filesystem::path(SPROUT_TEST_DIR) / "fixtures" / "content", engine.log()) {}

    // Gives a null scene when the text is refused, with the reasons in problems. The list is
    // cleared first, so it speaks of this text alone. The file name is only a label for the
    // problem messages; the content comes from the string.
    std::unique_ptr<Scene> Build(const std::string& text) {
        problems.clear();
        return source.BuildFromText(engine, text, "walk.scene.json", problems);
    }
    // One problem per line, both for substring checks and for the message of a failed assertion.
    std::string Problems() const {
        std::string all;
        for (const auto& p : problems) all += p.ToString() + "\n";
        return all;
    }

    engine::SceneFileSource source;
    std::vector<engine::LoadProblem> problems;
};

TEST_F(SceneFileTest, AWrittenBodyWalksLooksJumpsAndTakesTheSlider) {
    // Stored before the scene is built because the look and the settings panel read it as they
    // start.
    settings->SetFloat("sensitivity", 0.5f);
    auto scene = Build(kScene);
    ASSERT_TRUE(scene) << Problems();
    engine.ReplaceScene(std::move(scene));
    // Enough frames for the start steps and for the body to rest on the floor, whose top lies at y
    // = 0 (centre -0.5, height 1). The jump needs isGrounded to be true.
    Frames(50);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    Scene& s = engine.scene();
    auto* jump = s.FindFirst<Jump>();
    auto* look = s.FindFirst<FirstPersonLook>();
    auto* bridge = s.FindFirst<JoystickMovement>();
    // These pointers are dereferenced below, so a missing component has to end the test here.
    ASSERT_TRUE(jump && look && bridge);
    EXPECT_EQ(bridge->joystickType, JoystickMovement::JoystickType::Right);
    EXPECT_FLOAT_EQ(s.FindFirst<Zoom>()->maxZoom, 20.0f);
    ASSERT_NE(jump->groundCheck.get(), nullptr);
    EXPECT_TRUE(jump->groundCheck.get()->isGrounded);

    // The look started with the stored 0.5; the panel, starting after it in scene order,
    // moved the slider to the same 0.5, which keeps that sensitivity.
    EXPECT_EQ(s.Find("Canvas/Value")->GetComponent<engine::Text>()->text, "5");
    EXPECT_FLOAT_EQ(look->sensitivity, 1 * 0.5f * FPSControls::kLookFactor);
    bridge->joystick.get()->Hold(Vec2(1.0f, 0.0f));
    Frames(10);
    // Smoothing is 1, so each frame adds the whole change at full deflection, and ten frames give
    // ten times the sensitivity.
    EXPECT_NEAR(look->currentMouseLook.x, 10 * look->sensitivity, 1e-3f);

    // The press goes through the written onClick entry: the id "player" gives the object, then its
    // Jump component and the JumpEvent operation.
    s.Find("Canvas/Jump button")->GetComponent<engine::Button>()->Press();
    Frames(1);
    EXPECT_GT(jump->rigidbody.get()->velocity.y, 5.0f);

    // SetValue fires the written onValueChanged action at once: with no frame in between, the
    // label shows ten times the value, and both the stored setting and the look's sensitivity have
    // followed.
    s.Find("Canvas/Slider")->GetComponent<engine::Slider>()->SetValue(0.8f);
    EXPECT_EQ(s.Find("Canvas/Value")->GetComponent<engine::Text>()->text, "8");
    EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), 0.8f);
    EXPECT_FLOAT_EQ(look->sensitivity, 1 * 0.8f * FPSControls::kLookFactor);
}

TEST_F(SceneFileTest, BadValuesAreRefusedWithTheirPlace) {
    // Each row breaks one kind of value: an unknown enum name, a string for a number, a number for
    // a bool, a reference to an object that exists but lacks the component, and an unknown
    // operation. The canMove fragment includes the closing bracket, so it matches the Jump
    // component's field and not the earlier one of FirstPersonMovement.
    struct Case {
        std::string from, to, expected;
    } cases[] = {
        {R"("joystickType": "Right")", R"("joystickType": "Up")", "joystickType"},
        {R"("maxZoom": 20)", R"("maxZoom": "wide")", "maxZoom"},
        {R"("canMove": true}])", R"("canMove": 1}])", "canMove"},
        {R"({"ref": "Player/Ground check", "component": "GroundCheck"})",
         R"({"ref": "Player/Holder", "component": "GroundCheck"})", "groundCheck"},
        {R"("call": "JumpEvent")", R"("call": "Leap")", "Leap"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that one fault never hides behind another.
        std::string text = kScene;
        auto at = text.find(c.from);
        // Fails when the scene text was edited and the fragment no longer occurs; replacing at
        // npos would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        auto scene = Build(text);
        EXPECT_FALSE(scene) << c.to;
        // The message must name the field at fault, or for a call the unknown operation.
        EXPECT_THAT(Problems(), ::testing::HasSubstr(c.expected)) << c.to;
        EXPECT_THAT(Problems(), ::testing::HasSubstr("walk.scene.json")) << c.to;
    }
}

}  // namespace
}  // namespace game::testing
