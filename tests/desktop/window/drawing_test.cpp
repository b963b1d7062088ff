// What the renderer draws for scenes built in code: lights, canvas groups, rich text,
// alignment and filled images, read back from the window's framebuffer.

#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include "app/all_types.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/media/light.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectLayout;
using engine::Vec2;
using engine::Vec3;

// Builds small scenes in code, runs one engine frame into a real window and measures the pixels
// the renderer gives back. A test fills scene_ through AddCamera, AddCanvas and AddRect; Draw then
// hands the scene to the engine and returns the image, which At and RedAlong measure. Draw leaves
// scene_ empty, so a second picture needs either a new scene_ or a change to the objects already
// running. Points are given in screen pixels with y counted up from the bottom, and At turns them
// into image rows.
struct Rgb {
    int r, g, b;
};

class WindowDrawingTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body but still run TearDown. The window comes
    // first, so that it is open by the time the renderer is initialised.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        window_ = engine::DesktopWindow::Open("drawing test", true, false, error);
        ASSERT_TRUE(window_) << error;
        RegisterAllTypes();
        engine_ = std::make_unique<engine::Engine>();
        // Captured lines can be read back with Lines, which lets a test demand that drawing logged
        // no warnings or errors.
        engine_->log().Capture();
        screen_ = &engine_->AddModule(std::make_unique<engine::Screen>());
        engine_->AddModule(std::make_unique<engine::UiSystem>(*engine_));
        renderer_ = &engine_->AddModule(std::make_unique<engine::Renderer>());
        ASSERT_TRUE(renderer_->Init(error)) << error;
        // Screen and renderer get the same drawable size in pixels. The tests compare layout
        // positions with framebuffer positions one to one, which holds only while the two agree.
        window_->DrawableSize(width_, height_);
        screen_->SetSize(width_, height_);
        renderer_->SetFramebufferSize(width_, height_);
        scene_ = std::make_unique<engine::Scene>(*engine_, "Drawing");
    }
    // The engine owns the renderer, so it goes while the window is still open; SDL is shut down
    // after both.
    void TearDown() override {
        engine_.reset();
        window_.reset();
        SDL_Quit();
    }

    // A camera at the origin looking along +z over a black background.
    void AddCamera() {
        GameObject& o = scene_->CreateObject("Camera");
        o.SetTag("MainCamera");
        o.AddComponent<engine::Camera>().backgroundColor = Color{0, 0, 0, 1};
    }
    GameObject& AddCanvas() {
        GameObject& o = scene_->CreateObject("Canvas");
        o.rect = RectLayout{};
        auto& canvas = o.AddComponent<engine::Canvas>();
        // One canvas unit is one pixel in this mode, so a size such as 200 can be checked directly
        // against image coordinates.
        canvas.scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
        return o;
    }
    // A rect object under `parent` filling the parent's rectangle.
    GameObject& AddRect(GameObject& parent, const std::string& name) {
        GameObject& o = scene_->CreateObject(name, &parent.transform());
        RectLayout r;
        // With the anchors at the parent's corners and no extra size, the rectangle is exactly the
        // parent's. Tests narrow it afterwards by moving one anchor: anchorMax.x = 0.5 leaves the
        // left half.
        r.anchorMin = Vec2(0, 0);
        r.anchorMax = Vec2(1, 1);
        r.sizeDelta = Vec2(0, 0);
        o.rect = r;
        return o;
    }
    // Starts the scene, runs a frame and reads back what it drew.
    engine::ImageData Draw() {
        // Only the first call after building a scene moves it into the engine. With scene_ empty,
        // a further call runs one more frame of the live scene, so edits made through kept
        // references show up in the next picture.
        if (scene_) engine_->ReplaceScene(std::move(scene_));
        engine_->Frame(1.0f / 60);
        return renderer_->ReadPixels();
    }
    static Rgb At(const engine::ImageData& image, Vec2 p) {
        int x = std::clamp(static_cast<int>(p.x), 0, image.width - 1);
        // Image rows run from the top down, so y is turned over: in an image 100 high, y = 0 reads
        // row 99 and y = 99 reads row 0. A y of 100 would give row -1, which the clamp brings back
        // to 0.
        int y = std::clamp(image.height - 1 - static_cast<int>(p.y), 0, image.height - 1);
        const std::uint8_t* px = image.pixel(x, y);
        return {px[0], px[1], px[2]};
    }
    // How many pixels of the row at height y have red above `level`, left and right of the middle.
    static std::pair<int, int> RedAlong(const engine::ImageData& image, float y, int level = 100) {
        int left = 0, right = 0;
        for (int x = 0; x < image.width; ++x)
            if (At(image, Vec2(x, y)).r > level) (x < image.width / 2 ? left : right)++;
        return {left, right};
    }

    std::unique_ptr<engine::DesktopWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Scene> scene_;
    // Borrowed from engine_, which owns both modules; they dangle once TearDown resets it.
    engine::Screen* screen_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
};

TEST_F(WindowDrawingTest, PointLightsBrightenWhatIsNearThemWithinTheirRange) {
    AddCamera();
    GameObject& wall = scene_->CreateObject("Wall");
    wall.transform().SetLocalPosition(Vec3(0, 0, 4));
    wall.transform().SetLocalScale(Vec3(20, 20, 1));
    auto& mesh = wall.AddComponent<engine::MeshRenderer>();
    mesh.mesh = engine::MeshSource::Primitive(engine::PrimitiveMesh::Quad);
    GameObject& lamp = scene_->CreateObject("Lamp");
    // The lamp hangs 0.5 in front of the wall. The point straight behind it is 0.5 away, inside
    // the range of 1.5; the point at x = 0.8 is sqrt(1.8² + 0.5²), about 1.87 away, and so outside
    // it.
    lamp.transform().SetLocalPosition(Vec3(-1, 0, 3.5f));
    auto& light = lamp.AddComponent<engine::Light>();
    light.type = engine::LightType::Point;
    light.range = 1.5f;
    engine::ImageData image = Draw();
    // Looked up after Draw, because until then the scene and its camera have not been handed to
    // the engine.
    auto* camera = engine::Camera::main(*engine_);
    Vec2 nearLamp(camera->WorldToScreenPoint(Vec3(-1, 0, 4)));
    Vec2 farAway(camera->WorldToScreenPoint(Vec3(0.8f, 0, 4)));
    Rgb lit = At(image, nearLamp), unlit = At(image, farAway);
    // With the unlit wall near 84, the lit spot has to be brighter than about 184.
    EXPECT_GT(lit.r, unlit.r + 100) << lit.r << " vs " << unlit.r;
    // Out of the lamp's range: the ambient share of white, half from the sky and half
    // from the ground for a wall facing sideways.
    EXPECT_NEAR(unlit.r, 84, 3);
}

TEST_F(WindowDrawingTest, CanvasGroupsFadeTheirSubtree) {
    GameObject& canvas = AddCanvas();
    GameObject& group = AddRect(canvas, "Group");
    group.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    GameObject& panel = AddRect(group, "Panel");
    panel.AddComponent<engine::Image>().color = Color{1, 1, 1, 1};
    engine::ImageData image = Draw();
    Rgb c = At(image, Vec2(width_ / 2.0f, height_ / 2.0f));
    // Half of 255 is 127.5 over the black backdrop; the tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.g, 128, 2);

    // The previous Draw moved the scene away, so the helpers need a fresh one to build in.
    scene_ = std::make_unique<engine::Scene>(*engine_, "Drawing");
    GameObject& canvas2 = AddCanvas();
    GameObject& hidden = AddRect(canvas2, "Hidden");
    hidden.AddComponent<engine::CanvasGroup>().alpha = 0;
    AddRect(hidden, "Panel").AddComponent<engine::Image>();
    image = Draw();
    EXPECT_EQ(At(image, Vec2(width_ / 2.0f, height_ / 2.0f)).r, 0);

    // A group that ignores its parents shows its subtree under a faded-out one.
    scene_ = std::make_unique<engine::Scene>(*engine_, "Drawing");
    GameObject& canvas3 = AddCanvas();
    GameObject& faded = AddRect(canvas3, "Faded");
    faded.AddComponent<engine::CanvasGroup>().alpha = 0;
    GameObject& own = AddRect(faded, "Own");
    // Multiplied by the parent's alpha of 0 the panel would vanish; full white shows that the
    // parent's fade was not applied at all.
    own.AddComponent<engine::CanvasGroup>().ignoreParentGroups = true;
    AddRect(own, "Panel").AddComponent<engine::Image>().color = Color{1, 1, 1, 1};
    image = Draw();
    EXPECT_EQ(At(image, Vec2(width_ / 2.0f, height_ / 2.0f)).r, 255);
}

TEST_F(WindowDrawingTest, FilledImagesShowTheirShare) {
    GameObject& canvas = AddCanvas();
    auto& image = AddRect(canvas, "Bar").AddComponent<engine::Image>();
    image.color = Color{1, 0, 0, 1};
    image.type = engine::ImageType::Filled;
    image.fillMethod = engine::FillMethod::Horizontal;
    image.SetFillAmount(0.25f);
    engine::ImageData picture = Draw();
    auto [left, right] = RedAlong(picture, height_ / 2.0f);
    // The bar fills the canvas, so a quarter of it ends at width / 4: 100 pixels of a 400 wide
    // image. That is short of the middle at 200, hence no red at all on the right.
    EXPECT_NEAR(left, width_ / 4, 2);
    EXPECT_EQ(right, 0);
}

TEST_F(WindowDrawingTest, TextTakesItsAlignmentColourTagsAndBoldness) {
    GameObject& canvas = AddCanvas();
    auto& right = AddRect(canvas, "Right").AddComponent<engine::Text>();
    right.text = "<color=#ff0000>MMMM</color>";
    right.fontSize = 60;
    right.alignment = engine::TextAnchor::MiddleRight;
    engine::ImageData image = Draw();
    // The middle row crosses the letters because the text is centred vertically. The word has to
    // be short enough at this size to stay within the right half, or leftRed would not be 0.
    auto [leftRed, rightRed] = RedAlong(image, height_ / 2.0f);
    EXPECT_EQ(leftRed, 0);
    EXPECT_GT(rightRed, 20);

    // The same word in bold covers more of its row.
    scene_ = std::make_unique<engine::Scene>(*engine_, "Drawing");
    GameObject& canvas2 = AddCanvas();
    auto& plain = AddRect(canvas2, "Plain").AddComponent<engine::Text>();
    // The colour is given by name here and as a hex value above, so both forms of the tag are
    // covered.
    plain.text = "<color=red>MMMM</color>";
    plain.fontSize = 60;
    plain.alignment = engine::TextAnchor::MiddleCenter;
    image = Draw();
    auto [a, b] = RedAlong(image, height_ / 2.0f);
    // Changes the text of the running component; the next Draw has no new scene to start and just
    // runs another frame.
    plain.text = "<b><color=red>MMMM</color></b>";
    image = Draw();
    auto [c, d] = RedAlong(image, height_ / 2.0f);
    // The centred word straddles the middle, so both halves are added before comparing.
    EXPECT_GT(c + d, a + b);
}

TEST_F(WindowDrawingTest, NamedPicturesDrawEmojiInColourAndIconsInTheirTint) {
    GameObject& canvas = AddCanvas();
    GameObject& left = AddRect(canvas, "Apple");
    // The two pictures share the canvas, one in each half, so the column alone tells the counting
    // loop which picture a pixel belongs to.
    left.rect->anchorMax = Vec2(0.5f, 1);
    auto& apple = left.AddComponent<engine::Image>();
    apple.sprite.path = "emoji:apple";
    apple.preserveAspect = true;
    GameObject& right = AddRect(canvas, "Home");
    right.rect->anchorMin = Vec2(0.5f, 0);
    auto& home = right.AddComponent<engine::Image>();
    home.sprite.path = "icon:home";
    home.color = Color{0, 1, 0, 1};
    home.preserveAspect = true;
    engine::ImageData image = Draw();
    int red = 0, green = 0, other = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb p = At(image, Vec2(x, y));
            // The comparison adds 0 or 1. A pixel counts as red when red leads both other channels
            // by more than 60, which leaves out the black surround and greyish edges.
            if (x < image.width / 2) red += p.r > p.g + 60 && p.r > p.b + 60;
            else if (p.g > 200 && p.r < 40 && p.b < 40) ++green;
            else other += p.r > 40 || p.b > 40;
        }
    // The number of pixels in one half of the image, so the limits below scale with the window's
    // size.
    const int half = image.width / 2 * image.height;
    EXPECT_GT(red, half / 10) << "the apple is red";
    // The house's shape in green, not its square: black round it, and nothing of another colour.
    EXPECT_GT(green, half / 10);
    EXPECT_LT(green, half * 8 / 10);
    EXPECT_EQ(other, 0);
    // The log has been captured since SetUp, so a complaint made while loading or drawing the
    // pictures fails the test even when the pixels pass.
    EXPECT_TRUE(engine_->log().Lines(engine::LogLevel::Error).empty());
    EXPECT_TRUE(engine_->log().Lines(engine::LogLevel::Warning).empty());
}

// A picture's shadow takes the picture's shape: the clear corners of an icon stay as
// the background, while the shadow shows below the icon's drawn part.
TEST_F(WindowDrawingTest, APictureCastsTheShadowOfItsShape) {
    GameObject& canvas = AddCanvas();
    // Created before the icon so that it lies behind it. The shadow needs a light ground: on the
    // black backdrop of the other tests it could not be seen.
    AddRect(canvas, "Background").AddComponent<engine::Image>().color = Color{1, 1, 1, 1};
    GameObject& box = AddRect(canvas, "Home");
    // Both anchors at one point give the rectangle no size of its own, so sizeDelta alone makes it
    // 200 by 200 round the centre.
    box.rect->anchorMin = box.rect->anchorMax = Vec2(0.5f, 0.5f);
    box.rect->sizeDelta = Vec2(200, 200);
    auto& home = box.AddComponent<engine::Image>();
    home.sprite.path = "icon:home";
    home.color = Color{0, 0.8f, 0, 1};
    home.shadowSize = 20;
    engine::ImageData image = Draw();
    const Vec2 centre(width_ / 2.0f, height_ / 2.0f);
    auto white = [](Rgb p) { return p.r > 250 && p.g > 250 && p.b > 250; };
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "bottom left" : "bottom right");
        // The box reaches 100 pixels from the centre, so 97 lies just inside its corner, and -97
        // is downwards. A shadow cast by the whole square would darken these points.
        const Rgb corner = At(image, centre + Vec2(side * 97, -97));
        EXPECT_TRUE(white(corner)) << corner.r << " " << corner.g << " " << corner.b;
    }
    int shaded = 0;  // grey pixels: the shadow, below and beside the green house
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb p = At(image, Vec2(x, y));
            // A dark shadow over white lowers the three channels evenly, so they stay within 8 of
            // each other. The house itself, about (0, 204, 0), is far from that.
            shaded += !white(p) && std::abs(p.r - p.g) < 8 && std::abs(p.g - p.b) < 8;
        }
    EXPECT_GT(shaded, 200);
}

TEST_F(WindowDrawingTest, NoMainCameraStillDrawsTheCanvas) {
    GameObject& canvas = AddCanvas();
    AddRect(canvas, "Panel").AddComponent<engine::Image>().color = Color{0, 1, 0, 1};
    engine::ImageData image = Draw();
    // The panel covers the whole canvas, so a point near the bottom left corner does as well as
    // the centre.
    EXPECT_EQ(At(image, Vec2(10, 10)).g, 255);
}

}  // namespace
}  // namespace app
