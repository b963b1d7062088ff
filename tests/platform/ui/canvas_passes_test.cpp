// The UI's passes visit only the root objects that hold a created canvas: canvases made,
// woken, moved or removed while the scene runs are still found, or no longer.

#include "ui_test_kit.hpp"

namespace engine::uitest {
namespace {

// The panels stand 100 units right of and above the middle of a 1080 x 1920 screen.
constexpr Vec2 kPanelCentre{640, 1060};

class CanvasPassesTest : public UiTest {
protected:
    // A root object with many children and no UI, which the passes need not look into.
    void Crowd() {
        GameObject& field = scene().CreateObject("Field");
        for (int i = 0; i < 50; ++i) scene().CreateObject("Pot " + std::to_string(i), &field.transform());
    }
    GameObject* HitAt(Vec2 p) { return ui.Raycast(p); }
};

TEST_F(CanvasPassesTest, ACanvasMadeWhileTheSceneRunsIsLaidOutAndHit) {
    Crowd();
    Start();
    Frame();
    GameObject& canvas = CanvasObject("Late");
    GameObject& panel = Panel(canvas, "Panel", Box({100, 100}, {200, 200}));
    Frame();
    EXPECT_NEAR(canvas.transform().position().x, 540, 1e-3f);
    EXPECT_EQ(HitAt(kPanelCentre), &panel);
}

TEST_F(CanvasPassesTest, ACanvasThatStartsInactiveIsFoundOnceItWakes) {
    Crowd();
    GameObject& canvas = CanvasObject("Sleeping");
    GameObject& panel = Panel(canvas, "Panel", Box({100, 100}, {200, 200}));
    canvas.SetActive(false);
    Start();
    Frame();
    EXPECT_EQ(HitAt(kPanelCentre), nullptr);
    canvas.SetActive(true);
    Frame();
    EXPECT_EQ(HitAt(kPanelCentre), &panel);
    std::optional<Vec2> centre = UiScreenCentre(engine, panel);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, kPanelCentre.x, 1e-3f);
    EXPECT_NEAR(centre->y, kPanelCentre.y, 1e-3f);
}

TEST_F(CanvasPassesTest, ACanvasMovedUnderAnotherRootOrRemovedIsFollowed) {
    GameObject& holder = scene().CreateObject("Holder");
    GameObject& canvas = CanvasObject("Moving");
    GameObject& panel = Panel(canvas, "Panel", Box({100, 100}, {200, 200}));
    Start();
    Frame();
    canvas.transform().SetParent(&holder.transform(), false);
    Frame();
    EXPECT_EQ(HitAt(kPanelCentre), &panel);
    scene().Remove(canvas);
    Frame();
    EXPECT_EQ(HitAt(kPanelCentre), nullptr);
}

TEST_F(CanvasPassesTest, ANestedCanvasIsPartOfItsRootCanvas) {
    GameObject& outer = CanvasObject("Outer");
    GameObject& inner = scene().CreateObject("Inner", &outer.transform());
    inner.rect = Box({0, 0}, {1080, 1920});
    inner.AddComponent<Canvas>();
    Start();
    std::vector<Canvas*> roots;
    ui.layout().CollectKnownRootCanvases(engine, roots);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(&roots[0]->gameObject(), &outer);
}

}  // namespace
}  // namespace engine::uitest
