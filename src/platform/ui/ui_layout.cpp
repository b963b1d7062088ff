/*
 * Turns each RectLayout into a rectangle and a matrix, working down from a root canvas to the rect
 * objects under it. Two paths share this arithmetic: Update writes transforms and notes the
 * results in synced_, while the const queries rebuild the same chain of matrices without writing
 * to any object. Both go through Resolve, which compares an object with its synced_ record to
 * decide whether its transform or its layout gives the position. The default Update finds canvases
 * through a cached search that rests on reported creations and removals, so CanvasCreated and
 * CanvasRemoved must be called for it to see them.
 */
#include "platform/ui/ui_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/ui/canvas.hpp"

namespace engine {

namespace {

Vec2 XY(Vec3 v) { return Vec2(v.x, v.y); }

// Rounding noise from re-deriving a position is not a move.
bool Near(Vec2 a, Vec2 b) {
    // The tolerance is absolute up to 1 and grows with x beyond that: at x = 500 a gap of 0.04
    // still counts as the same place, at x = 1 it does not.
    auto near = [](float x, float y) { return std::abs(x - y) <= 1e-4f * std::max(1.0f, std::abs(x)); };
    return near(a.x, b.x) && near(a.y, b.y);
}

}  // namespace

void UiLayout::CollectRootCanvases(GameObject& object, std::vector<Canvas*>& out) {
    // The walk ends at the first canvas on a branch. A canvas nested below it is not listed, and
    // is laid out through its rect like other objects of the outer canvas.
    if (Canvas* c = object.GetComponent<Canvas>()) {
        out.push_back(c);
        return;
    }
    for (Transform* child : object.transform().children()) CollectRootCanvases(child->gameObject(), out);
}

Vec2 UiScreenSize(Engine& engine) {
    if (const Screen* screen = Screen::Of(engine))
        return Vec2(static_cast<float>(screen->width()), static_cast<float>(screen->height()));
    return Vec2(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

std::vector<Canvas*> UiLayout::RootCanvases(Engine& engine) {
    std::vector<Canvas*> found;
    if (Canvas::LiveCount() == 0) return found;  // nothing to walk the scene for
    for (GameObject* root : engine.scene().rootObjects()) CollectRootCanvases(*root, found);
    return found;
}

Canvas* UiLayout::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // Climbs to the very top, each canvas replacing the one found below it, so the outermost
    // remains.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

UiLayout::Resolved UiLayout::Resolve(const GameObject& object, const UiRect& parent) const {
    // The rect is read without a test, so callers check that it is set first.
    const RectLayout& layout = *object.rect;
    Vec2 local = XY(object.transform().localPosition());
    auto it = synced_.find(&object);
    // The map is keyed by address, so the handle must still lead to this object before its record
    // counts. With the layout equal to the recorded one, a different local position can only come
    // from the transform. If both changed, this test fails and the layout is used.
    if (it != synced_.end() && it->second.who.get() == &object && it->second.layout == layout &&
        local != it->second.localPosition) {
        RectLayout moved = layout;
        // The inverse of PlaceRect. With a parent from (-400, -300) to (400, 300) and both anchors
        // at (0, 0), the reference is (-400, -300), so a local position of (-350, -280) gives an
        // anchoredPosition of (50, 20).
        moved.anchoredPosition = local - AnchorReference(parent, layout);
        Resolved r{PlaceRect(parent, moved), true};
        // Subtracting the reference and adding it again can round, so the exact position is put
        // back.
        r.placement.pivotPosition = local;
        return r;
    }
    return {PlaceRect(parent, layout), false};
}

// Works from the screen size rather than from the canvas transform's x and y, so a query made
// after a resize is right even before the next Update. It also fills rect. At 1920x1080 with scale
// 2, rect runs from (-480, -270) to (480, 270), and its lower corner maps to pixel (0, 0).
Mat4 UiLayout::CanvasMatrix(Engine& engine, const GameObject& canvasObject, const Canvas& canvas, UiRect& rect) {
    Vec2 screen = UiScreenSize(engine);
    float scale = canvas.ScaleFor(screen);
    Vec2 half = screen / scale * 0.5f;
    rect = UiRect{-half, half};
    Vec3 centre(screen * 0.5f, canvasObject.transform().position().z);
    return TRS(centre, QuatIdentity(), Vec3(scale));
}

void UiLayout::PlaceCanvas(Engine& engine, GameObject& canvasObject, const Canvas& canvas) {
    Vec2 screen = UiScreenSize(engine);
    float scale = canvas.ScaleFor(screen);
    Vec2 size = screen / scale;
    Transform& t = canvasObject.transform();
    Vec3 centre(screen * 0.5f, t.position().z);
    // Without a parent, local and world values are the same and the local ones can be compared
    // directly. Below a parent the world position and rotation are set instead, so the canvas
    // stays on the screen centre wherever that parent stands. Writes happen only on a difference.
    if (!t.parent()) {
        if (t.localPosition() != centre) t.SetLocalPosition(centre);
        if (t.localRotation() != QuatIdentity()) t.SetLocalRotation(QuatIdentity());
    } else {
        if (t.position() != centre) t.SetPosition(centre);
        if (t.rotation() != QuatIdentity()) t.SetRotation(QuatIdentity());
    }
    if (t.localScale() != Vec3(scale)) t.SetLocalScale(Vec3(scale));

    // The layout describes the same place in canvas units, measured from the bottom-left: a
    // 1920x1080 screen at scale 2 gives sizeDelta (960, 540) and anchoredPosition (480, 270).
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = Vec2(0, 0);
    layout.pivot = Vec2(0.5f, 0.5f);
    layout.anchoredPosition = size * 0.5f;
    layout.sizeDelta = size;
    // An unset rect compares unequal too, so a canvas object without one receives it here.
    if (canvasObject.rect != layout) canvasObject.rect = layout;
}

void UiLayout::Sync(GameObject& object, const UiRect& parent) {
    Resolved r = Resolve(object, parent);
    Transform& t = object.transform();
    Vec3 local = t.localPosition();
    // Exactly one side is adjusted: a moved transform rewrites the layout, otherwise the layout
    // rewrites the transform. Depth is kept in both cases.
    if (r.movedByTransform) {
        object.rect->anchoredPosition = XY(local) - AnchorReference(parent, *object.rect);
    } else if (!Near(XY(local), r.placement.pivotPosition)) {
        t.SetLocalPosition(Vec3(r.placement.pivotPosition, local.z));
    }
    // The position is read back from the transform, not taken from the placement. When Near let a
    // small difference stand, recording the placed value would make that difference look like a
    // move on the next pass.
    synced_[&object] = Synced{object.ref(), *object.rect, XY(t.localPosition())};
    for (Transform* child : t.children()) {
        GameObject& c = child->gameObject();
        // Children are anchored to the rectangle just resolved, which is why a parent is handled
        // before them.
        if (c.rect) Sync(c, r.placement.rect);
    }
}

void UiLayout::CollectKnownRootCanvases(Engine& engine, std::vector<Canvas*>& out) const {
    const Scene& scene = engine.scene();
    // The stored versions start at ~0 while canvasVersion_ starts at 0, so the first call always
    // searches.
    bool fresh = knownCanvasVersion_ == canvasVersion_ && knownOrderVersion_ == scene.orderVersion() &&
                 knownScene_ == &scene;
    for (const Ref<Component>& r : known_)
        if (!fresh) break;
        else if (!r.get() || r.get()->isRemoved()) fresh = false;
    if (!fresh) {
        // The caller's vector may already hold entries, so only those appended from here on go
        // into the cache.
        std::size_t first = out.size();
        FindKnownRootCanvases(engine, out);
        known_.clear();
        for (std::size_t i = first; i < out.size(); ++i) known_.push_back(out[i]->ref());
        knownCanvasVersion_ = canvasVersion_;
        knownOrderVersion_ = scene.orderVersion();
        knownScene_ = &scene;
        return;
    }
    // The cast holds because known_ is filled from Canvas pointers alone.
    for (const Ref<Component>& r : known_) out.push_back(static_cast<Canvas*>(r.get()));
}

void UiLayout::FindKnownRootCanvases(Engine& engine, std::vector<Canvas*>& out) const {
    holders_.clear();
    for (const Canvas* canvas : canvases_) {
        if (canvas->isRemoved()) continue;
        const Transform* t = &canvas->transform();
        while (t->parent()) t = t->parent();
        const GameObject* root = &t->gameObject();
        // Several canvases under one root object must lead to one walk of it, or its canvases
        // would be listed twice.
        if (std::find(holders_.begin(), holders_.end(), root) == holders_.end()) holders_.push_back(root);
    }
    if (holders_.empty()) return;
    // holders_ follows the order in which canvases were created. Going through rootObjects instead
    // gives scene order, which Raycast uses to break ties.
    for (GameObject* root : engine.scene().rootObjects())
        if (std::find(holders_.begin(), holders_.end(), root) != holders_.end()) CollectRootCanvases(*root, out);
}

void UiLayout::Update(Engine& engine, bool wholeScene) {
    // Drops the records of objects that no longer exist, so the map does not grow with every
    // object ever laid out.
    std::erase_if(synced_, [](const auto& entry) { return entry.second.who.empty(); });
    roots_.clear();
    if (wholeScene) {
        // A scene without any UI (no canvas exists at all) is not walked.
        if (Canvas::LiveCount() > 0)
            for (GameObject* root : engine.scene().rootObjects()) CollectRootCanvases(*root, roots_);
    } else {
        CollectKnownRootCanvases(engine, roots_);
    }
    for (Canvas* canvas : roots_) {
        GameObject& o = canvas->gameObject();
        // The canvas takes its place from the screen, not from a parent rectangle, so it bypasses
        // Sync and the recursion starts at its children.
        PlaceCanvas(engine, o, *canvas);
        UiRect rect;
        CanvasMatrix(engine, o, *canvas, rect);
        for (Transform* child : o.transform().children()) {
            GameObject& c = child->gameObject();
            if (c.rect) Sync(c, rect);
        }
    }
}

std::optional<std::pair<Mat4, UiRect>> UiLayout::Place(Engine& engine, const GameObject& object) const {
    std::vector<const GameObject*> chain;
    std::size_t rootIndex = 0;
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        // The chain runs from the object upwards. For button, panel, canvas and folder the indices
        // are 0 to 3 and rootIndex ends at 2, so the loop below handles the panel and then the
        // button. For the root canvas itself it handles nothing, and the canvas matrix is the
        // answer.
        chain.push_back(&t->gameObject());
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
            root = c;
            rootIndex = chain.size() - 1;
        }
    }
    if (!root) return std::nullopt;
    UiRect rect;
    Mat4 m = CanvasMatrix(engine, *chain[rootIndex], *root, rect);
    for (std::size_t i = rootIndex; i-- > 0;) {
        const GameObject& o = *chain[i];
        if (!o.rect) return std::nullopt;
        Resolved r = Resolve(o, rect);
        const Transform& t = o.transform();
        // The position comes from the placement, so a layout change not yet written to the
        // transform already counts. Depth, rotation and scale exist only in the transform.
        m = m * TRS(Vec3(r.placement.pivotPosition, t.localPosition().z), t.localRotation(), t.localScale());
        rect = r.placement.rect;
    }
    return std::make_pair(m, rect);
}

std::optional<UiRect> UiLayout::LocalRect(Engine& engine, const GameObject& object) const {
    auto placed = Place(engine, object);
    if (!placed) return std::nullopt;
    return placed->second;
}

std::optional<Mat4> UiLayout::LocalToScreen(Engine& engine, const GameObject& object) const {
    auto placed = Place(engine, object);
    if (!placed) return std::nullopt;
    return placed->first;
}

std::optional<std::array<Vec3, 4>> UiLayout::WorldCorners(Engine& engine, const GameObject& object) const {
    auto placed = Place(engine, object);
    if (!placed) return std::nullopt;
    const Mat4& m = placed->first;
    const UiRect& r = placed->second;
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    return std::array<Vec3, 4>{at(r.min.x, r.min.y), at(r.min.x, r.max.y), at(r.max.x, r.max.y), at(r.max.x, r.min.y)};
}

std::optional<UiRect> UiLayout::ScreenRect(Engine& engine, const GameObject& object) const {
    auto corners = WorldCorners(engine, object);
    if (!corners) return std::nullopt;
    // Starts from a real corner, since starting from zero would stretch the bounds to the screen
    // origin. A 100x40 rectangle turned by 90 degrees gives bounds of 40x100.
    UiRect r{XY((*corners)[0]), XY((*corners)[0])};
    for (const Vec3& c : *corners) {
        r.min = glm::min(r.min, XY(c));
        r.max = glm::max(r.max, XY(c));
    }
    return r;
}

std::optional<Vec2> UiLayout::ScreenToLocal(Engine& engine, const GameObject& object, Vec2 screen) const {
    auto placed = Place(engine, object);
    if (!placed) return std::nullopt;
    const Mat4& m = placed->first;
    float z = m[3][2];  // the plane of the object's pivot
    Vec4 local = glm::inverse(m) * Vec4(screen, z, 1);
    return Vec2(local.x, local.y);
}

std::optional<Vec3> UiLayout::PivotAt(Engine& engine, const GameObject& object, Vec2 anchoredPosition) const {
    const Transform* parent = object.transform().parent();
    if (!object.rect || !parent) return std::nullopt;
    auto placed = Place(engine, parent->gameObject());
    if (!placed) return std::nullopt;
    const auto& [m, parentRect] = *placed;
    // Works on a copy and calls PlaceRect directly: going through Resolve would let a moved
    // transform override the position asked about. The result lies in the parent's space, hence
    // the parent's matrix below.
    RectLayout layout = *object.rect;
    layout.anchoredPosition = anchoredPosition;
    Vec2 local = PlaceRect(parentRect, layout).pivotPosition;
    return Vec3(m * Vec4(local, object.transform().localPosition().z, 1));
}

void UiLayout::VisitCanvas(Engine& engine, GameObject& canvasObject, bool includeInactive,
                           const Visitor& visit) const {
    const Canvas* canvas = canvasObject.GetComponent<Canvas>();
    if (!canvas) return;
    // The objects above the canvas are not visited, so their state is checked here through the
    // hierarchy. Further down activeSelf is enough, because an inactive parent has already ended
    // its branch.
    if (!includeInactive && !canvasObject.activeInHierarchy()) return;
    UiRect rect;
    Mat4 m = CanvasMatrix(engine, canvasObject, *canvas, rect);
    if (visit(canvasObject, m, rect)) VisitChildren(canvasObject, m, rect, includeInactive, visit);
}

void UiLayout::VisitChildren(GameObject& parent, const Mat4& parentMatrix, const UiRect& parentRect,
                             bool includeInactive, const Visitor& visit) const {
    for (Transform* child : parent.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.rect || (!includeInactive && !o.activeSelf())) continue;
        Resolved r = Resolve(o, parentRect);
        const Transform& t = o.transform();
        Mat4 m = parentMatrix *
                 TRS(Vec3(r.placement.pivotPosition, t.localPosition().z), t.localRotation(), t.localScale());
        // A parent is visited before its children and siblings in order, so a later visit means
        // drawn on top.
        if (visit(o, m, r.placement.rect)) VisitChildren(o, m, r.placement.rect, includeInactive, visit);
    }
}

}  // namespace engine
