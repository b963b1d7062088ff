// Rectangles inside their parents, the canvas scaler, and UI objects in screen pixels.

#include <cmath>

#include "platform/ui/ui_rect.hpp"
#include "ui_test_kit.hpp"

namespace engine {
namespace {

using uitest::Box;
using uitest::Layout;
using uitest::Stretch;

void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// parent is given around the parent's own pivot. pivotPosition is in that same space, while rect
// is measured from the placed element's pivot.
struct PlaceCase {
    const char* name;
    UiRect parent;
    RectLayout layout;
    Vec2 pivotPosition;
    UiRect rect;
};

// A 1080 x 1920 rectangle with its pivot in the middle.
const UiRect kPortrait{{-540, -960}, {540, 960}};

// The size is the anchors' span plus sizeDelta, and the pivot sits at its point between the
// anchors plus anchoredPosition. With insets the width is 1080 - 40 = 1040, so 520 to each side.
TEST(PlaceRect, FollowsAnchorsPivotPositionAndSize) {
    // Top-right: the anchor (540, 960) plus (-10, -10) gives (530, 950). The top bar is 1080 - 100
    // = 980 wide and, with its pivot on the upper edge, hangs from 0 down to -120. The middle
    // quarter starts at (-270, -480), and adding 5 gives (-265, -475). A negative size is not
    // sorted: min.x is 10 and max.x is -10.
    const PlaceCase cases[] = {
        {"point anchor at the centre", kPortrait, Box({10, 20}, {100, 50}), {10, 20}, {{-50, -25}, {50, 25}}},
        {"point anchor top-right, pivot top-right", kPortrait,
         Layout({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}), {530, 950}, {{-200, -100}, {0, 0}}},
        {"point anchor bottom-left, pivot bottom-left", kPortrait,
         Layout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}), {-540, -960}, {{0, 0}, {100, 100}}},
        {"full stretch", kPortrait, Stretch(), {0, 0}, kPortrait},
        {"stretch with insets", kPortrait, Layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -100}), {0, 0},
         {{-520, -910}, {520, 910}}},
        {"top bar stretched across", kPortrait, Layout({0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-100, 120}), {0, 940},
         {{-490, -120}, {490, 0}}},
        {"middle quarter stretch, pivot bottom-left", kPortrait,
         Layout({0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {5, 5}, {0, 0}), {-265, -475}, {{0, 0}, {540, 960}}},
        {"parent whose pivot is its bottom-left corner", UiRect{{0, 0}, {200, 100}}, Box({0, 0}, {10, 10}),
         {100, 50}, {{-5, -5}, {5, 5}}},
        {"negative size from sizeDelta", kPortrait, Box({0, 0}, {-20, 10}), {0, 0}, {{10, -5}, {-10, 5}}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectPlacement p = PlaceRect(c.parent, c.layout);
        ExpectNear(p.pivotPosition, c.pivotPosition, "pivot position");
        ExpectNear(p.rect.min, c.rect.min, "rect min");
        ExpectNear(p.rect.max, c.rect.max, "rect max");
    }
}

// factor has two meanings, chosen by mode, so that one table can cover both ways of scaling.
struct ScaleCase {
    const char* name;
    Vec2 screen;
    CanvasScaleMode mode;
    ScreenMatchMode match;
    float factor;  // matchWidthOrHeight, or scaleFactor for constant pixel size
    Vec2 reference;
    float scale;
};

TEST(CanvasScaler, MapsTheReferenceResolutionToTheScreen) {
    const auto W = CanvasScaleMode::ScaleWithScreenSize;
    const auto C = CanvasScaleMode::ConstantPixelSize;
    const auto M = ScreenMatchMode::MatchWidthOrHeight;
    const Vec2 ref{1080, 1920};
    // Matching blends the logarithms of the two ratios. For a screen twice as wide, halfway gives
    // 2^(0.5 x 1 + 0.5 x 0) = 1.414. In landscape the ratios are 1.778 and 0.5625, whose product
    // is 1, so halfway gives exactly 1, where a plain average would give 1.17. A zero reference or
    // scaleFactor yields 1, so the size below is never divided by zero.
    const ScaleCase cases[] = {
        {"reference screen, width", {1080, 1920}, W, M, 0, ref, 1},
        {"reference screen, height", {1080, 1920}, W, M, 1, ref, 1},
        {"half-size screen at any match", {540, 960}, W, M, 0.3f, ref, 0.5f},
        {"twice as wide, width", {2160, 1920}, W, M, 0, ref, 2},
        {"twice as wide, height", {2160, 1920}, W, M, 1, ref, 1},
        {"twice as wide, halfway in log space", {2160, 1920}, W, M, 0.5f, ref, std::sqrt(2.0f)},
        {"landscape, width", {1920, 1080}, W, M, 0, ref, 1920.0f / 1080},
        {"landscape, height", {1920, 1080}, W, M, 1, ref, 1080.0f / 1920},
        {"landscape, halfway", {1920, 1080}, W, M, 0.5f, ref, 1},
        {"landscape, a quarter of the way", {1920, 1080}, W, M, 0.25f, ref,
         std::exp2(0.75f * std::log2(1920.0f / 1080) + 0.25f * std::log2(1080.0f / 1920))},
        {"match above 1 counts as 1", {1920, 1080}, W, M, 2, ref, 1080.0f / 1920},
        {"expand takes the smaller ratio", {1920, 1080}, W, ScreenMatchMode::Expand, 0, ref, 1080.0f / 1920},
        {"shrink takes the larger ratio", {1920, 1080}, W, ScreenMatchMode::Shrink, 0, ref, 1920.0f / 1080},
        {"constant pixel size", {1920, 1080}, C, M, 2, ref, 2},
        {"constant pixel size of zero falls back to 1", {1920, 1080}, C, M, 0, ref, 1},
        {"zero reference falls back to 1", {1920, 1080}, W, M, 0, {0, 1920}, 1},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needs no scene: the scale follows from the canvas's fields and the screen size passed
        // in.
        Canvas canvas;
        canvas.scaleMode = c.mode;
        canvas.screenMatchMode = c.match;
        canvas.referenceResolution = c.reference;
        if (c.mode == C) canvas.scaleFactor = c.factor;
        else canvas.matchWidthOrHeight = c.factor;
        EXPECT_NEAR(canvas.ScaleFor(c.screen), c.scale, 1e-4f);
        // The size in canvas units is the screen divided by the scale. Landscape matched to the
        // width gives 1920 / 1.778 = 1080 by 1080 / 1.778 = 607.5.
        ExpectNear(canvas.SizeFor(c.screen), c.screen / c.scale, "canvas size");
    }
}

class UiPixelsTest : public uitest::UiTest {};

// Canvas units are half a pixel: the 1080 x 1920 screen has a 540 x 960 reference.
TEST_F(UiPixelsTest, WorldCoordinatesOfUiObjectsAreScreenPixels) {
    GameObject& canvas = CanvasObject("Canvas", 0, {540, 960});
    GameObject& card = Rect(canvas, "Card", Box({100, -50}, {40, 20}));
    // Anchor and pivot are both top-right, so this element's pivot falls exactly on the card's
    // upper right corner.
    GameObject& corner = Rect(card, "Corner", Layout({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}));
    Start();

    EXPECT_EQ(canvas.transform().position(), Vec3(540, 960, 0));
    EXPECT_EQ(canvas.transform().localScale(), Vec3(2));
    // The canvas's own size stays in canvas units; its local scale of 2 is what turns them into
    // pixels.
    EXPECT_EQ(canvas.rect->sizeDelta, Vec2(540, 960));
    EXPECT_EQ(card.transform().localPosition(), Vec3(100, -50, 0));  // canvas units
    // The canvas centre plus twice the offset: 540 + 2 x 100 = 740 and 960 - 2 x 50 = 860.
    EXPECT_EQ(card.transform().position(), Vec3(740, 860, 0));       // pixels
    // Half the card is 20 x 10 units, or 40 x 20 pixels, so its corner is at 740 + 40 and 860 +
    // 20.
    EXPECT_EQ(corner.transform().position(), Vec3(780, 880, 0));

    auto rect = UiScreenRect(engine, card);
    ASSERT_TRUE(rect);
    ExpectNear(rect->min, {700, 840}, "card min");
    ExpectNear(rect->max, {780, 880}, "card max");
    auto centre = UiScreenCentre(engine, corner);
    ASSERT_TRUE(centre);
    // The position above is the pivot, in the corner. The centre lies half of 20 pixels further in
    // on both axes.
    ExpectNear(*centre, {770, 870}, "corner centre");
}

TEST_F(UiPixelsTest, ANewScreenSizeMovesEverythingAtTheNextPass) {
    GameObject& canvas = CanvasObject("Canvas", 0, {540, 960});
    GameObject& card = Rect(canvas, "Card", Box({100, -50}, {40, 20}));
    Start();
    // Four times the 540 x 960 reference, so the scale goes from 2 to 4. No frame has run yet when
    // the query below is made.
    ASSERT_TRUE(screen.SetSize(2160, 3840));
    // Queries see the new size at once; transforms follow at the next pass.
    ExpectNear(*UiScreenCentre(engine, card), {1080 + 400, 1920 - 200}, "queried centre");
    // The frame runs the layout pass that brings the transforms up to the new size.
    Frame();
    EXPECT_EQ(canvas.transform().localScale(), Vec3(4));
    EXPECT_EQ(card.transform().position(), Vec3(1480, 1720, 0));
}

TEST_F(UiPixelsTest, ScaledAndRotatedRectanglesCoverTheirTransformedCorners) {
    GameObject& canvas = CanvasObject();
    GameObject& card = Rect(canvas, "Card", Box({0, 0}, {40, 20}));
    // Scaling works around the pivot: 40 x 20 becomes 80 x 40 pixels about (540, 960).
    card.transform().SetLocalScale(Vec3(2, 2, 1));
    GameObject& turned = Rect(canvas, "Turned", Box({100, 0}, {40, 20}));
    // A quarter turn swaps the sides. Around (640, 960) the rectangle is now 20 wide and 40 high.
    turned.transform().SetLocalEulerAngles(Vec3(0, 0, 90));
    Start();

    auto scaled = UiScreenRect(engine, card);
    ExpectNear(scaled->min, {500, 940}, "scaled min");
    ExpectNear(scaled->max, {580, 980}, "scaled max");
    auto rotated = UiScreenRect(engine, turned);
    ExpectNear(rotated->min, {630, 940}, "rotated min");
    ExpectNear(rotated->max, {650, 980}, "rotated max");
    // UiScreenRect gives an upright box around the element, whereas this gives the four corners
    // themselves.
    auto corners = ui.layout().WorldCorners(engine, card);
    ASSERT_TRUE(corners);
    EXPECT_NEAR((*corners)[0].x, 500, 1e-3f);  // bottom-left first
    EXPECT_NEAR((*corners)[0].y, 940, 1e-3f);
    EXPECT_NEAR((*corners)[2].x, 580, 1e-3f);  // top-right third
    EXPECT_NEAR((*corners)[2].y, 980, 1e-3f);
}

TEST_F(UiPixelsTest, MovingTheTransformMovesTheAnchoredPosition) {
    GameObject& canvas = CanvasObject("Canvas", 0, {540, 960});
    // Anchored to the lower right corner of the screen at (1080, 0). Adding 2 x (-100, 100) puts
    // the pivot at (880, 200).
    GameObject& card = Rect(canvas, "Card", Layout({1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {40, 20}));
    Start();
    EXPECT_EQ(card.transform().position(), Vec3(880, 200, 0));

    card.transform().SetPosition(Vec3(800, 300, 0));  // game code dragging it, in pixels
    ExpectNear(*UiScreenCentre(engine, card), {800, 300}, "seen before the pass");
    Frame();
    EXPECT_EQ(card.transform().position(), Vec3(800, 300, 0));
    // The pass turns the moved transform back into layout: (800 - 1080) / 2 = -140 and 300 / 2 =
    // 150. Without this the next pass would pull the card back to its old place.
    ExpectNear(card.rect->anchoredPosition, {-140, 150}, "anchored position after the move");

    card.rect->anchoredPosition = Vec2(0, 0);
    Frame();
    EXPECT_EQ(card.transform().position(), Vec3(1080, 0, 0));

    // Both changed: the layout decides.
    card.transform().SetPosition(Vec3(10, 10, 0));
    card.rect->anchoredPosition = Vec2(-10, 10);
    Frame();
    // The corner plus 2 x (-10, 10). The position of (10, 10) written to the transform is lost.
    EXPECT_EQ(card.transform().position(), Vec3(1060, 20, 0));
}

TEST_F(UiPixelsTest, OnlyRectObjectsWithARectChainUpToACanvasArePlaced) {
    GameObject& canvas = CanvasObject();
    // Lies under the canvas but has no rectangle, so it cannot be placed and breaks the chain for
    // everything below it.
    GameObject& plain = scene().CreateObject("Plain", &canvas.transform());
    GameObject& underPlain = Rect(plain, "UnderPlain", Box({0, 0}, {10, 10}));
    GameObject& loose = scene().CreateObject("Loose");
    // Has a rectangle but no canvas above it, so there is nothing to measure it against.
    loose.rect = Box({0, 0}, {10, 10});
    Start();
    EXPECT_FALSE(UiScreenRect(engine, plain));
    EXPECT_FALSE(UiScreenRect(engine, underPlain));
    EXPECT_FALSE(UiScreenCentre(engine, loose));
    EXPECT_TRUE(UiScreenCentre(engine, canvas));
}

TEST_F(UiPixelsTest, ACanvasUnderAnotherObjectStillCoversTheScreen) {
    GameObject& holder = scene().CreateObject("Holder");
    // Far off the screen. The canvas has to make up for it in its local position to stay centred
    // at (540, 960).
    holder.transform().SetLocalPosition(Vec3(5000, -300, 0));
    GameObject& canvas = scene().CreateObject("Canvas", &holder.transform());
    canvas.AddComponent<Canvas>();
    GameObject& card = Rect(canvas, "Card", Box({10, 10}, {20, 20}));
    Start();
    EXPECT_NEAR(canvas.transform().position().x, 540, 1e-3f);
    EXPECT_NEAR(canvas.transform().position().y, 960, 1e-3f);
    ExpectNear(*UiScreenCentre(engine, card), {550, 970}, "card centre");
}

// A line: a thin rectangle growing from its left end, stretched and turned about z.
TEST_F(UiPixelsTest, ATurnedRectangleIsHitOnlyWhereItLies) {
    GameObject& canvas = CanvasObject();
    // The pivot is in the middle of the left edge, so the line starts at the centre of the screen
    // and turns around that end.
    GameObject& line = Panel(canvas, "Line", Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 10}));
    line.transform().SetLocalEulerAngles(Vec3(0, 0, 45));
    Start();
    const Vec2 start(540, 960);
    // The angle is pi / 4 in radians, the same 45 degrees as above. This is a unit vector, so its
    // factors below are pixels along the line.
    const Vec2 along = Vec2(std::cos(0.785398f), std::sin(0.785398f));
    EXPECT_EQ(ui.Raycast(start + along * 150.0f), &line);
    EXPECT_EQ(ui.Raycast(start + along * 10.0f), &line);
    // Seen from the turned line this point is about 106 to the side, far beyond its half thickness
    // of 5. A test against the upright bounding box would wrongly hit it.
    EXPECT_EQ(ui.Raycast(start + Vec2(150, 0)), nullptr);   // where it would lie unturned
    EXPECT_EQ(ui.Raycast(start + along * 210.0f), nullptr);  // beyond its end
    EXPECT_EQ(ui.Raycast(start - along * 10.0f), nullptr);  // behind its start

    // Turned further, it follows at once.
    line.transform().SetLocalEulerAngles(Vec3(0, 0, -90));
    // Now the line points straight down. No frame has run since the turn, so the raycast must read
    // the transform as it is.
    EXPECT_EQ(ui.Raycast(start + Vec2(0, -150)), &line);
    EXPECT_EQ(ui.Raycast(start + along * 150.0f), nullptr);
}

TEST_F(UiPixelsTest, AHomePointOutlastsMovesAndScreenChanges) {
    GameObject& canvas = CanvasObject("Canvas", 0, {540, 960});
    GameObject& panel = Rect(canvas, "Panel", Box({50, 0}, {400, 400}));
    GameObject& card = Rect(panel, "Card", Layout({1, 1}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {40, 40}));
    Start();
    // A copy taken before the drag, because the pass rewrites the card's own anchoredPosition to
    // where it was dragged.
    const Vec2 home = card.rect->anchoredPosition;
    // In canvas units the panel's centre is at x = 50, its right edge 200 further, and the card 20
    // inside that: 230. At scale 2 this gives 540 + 460 = 1000, and likewise 960 + 360 = 1320.
    ExpectNear(Vec2(*UiPivotAt(engine, card, home)), {540 + 2 * (50 + 200 - 20), 960 + 2 * (200 - 20)}, "home");

    card.transform().SetPosition(Vec3(100, 100, 0));  // dragged away
    Frame();
    ExpectNear(Vec2(*UiPivotAt(engine, card, home)), {1000, 1320}, "home after the drag");
    ASSERT_TRUE(screen.SetSize(2160, 3840));
    // The same 230 and 180 units at scale 4, from the new centre. The query needs no frame after
    // the resize.
    ExpectNear(Vec2(*UiPivotAt(engine, card, home)), {1080 + 4 * 230, 1920 + 4 * 180}, "home on a bigger screen");
    EXPECT_NEAR(*UiPixelsPerUnit(engine, card), 4, 1e-5f);
    EXPECT_FALSE(UiPivotAt(engine, canvas, {0, 0}));  // a canvas has no parent rectangle
}

TEST_F(UiPixelsTest, ScreenPointsConvertIntoARectanglesOwnSpace) {
    GameObject& canvas = CanvasObject("Canvas", 0, {540, 960});
    // With the pivot bottom-left and no offset, the card's lower left corner is the centre of the
    // screen.
    GameObject& card = Rect(canvas, "Card", Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 20}));
    Start();
    auto local = ui.layout().ScreenToLocal(engine, card, Vec2(560, 970));
    ASSERT_TRUE(local);
    // Pixels from the pivot divided by the scale: (560 - 540) / 2 = 10 and (970 - 960) / 2 = 5.
    ExpectNear(*local, {10, 5}, "local point");
    auto rect = ui.layout().LocalRect(engine, card);
    // Measured from the pivot in canvas units, so it starts at zero here and the scale of 2 does
    // not show.
    ExpectNear(rect->min, {0, 0}, "local rect min");
    ExpectNear(rect->max, {40, 20}, "local rect max");
}

}  // namespace
}  // namespace engine
