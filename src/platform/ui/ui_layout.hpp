#pragma once

#include <type_traits>
#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/ui_rect.hpp"

namespace engine {

class Engine;
class Canvas;

// Places rect objects on the screen. A root canvas (a Canvas with no Canvas above it)
// covers the screen: its transform stands at the screen centre, scaled by pixels per
// canvas unit, so world coordinates of UI objects are screen pixels and local ones are
// canvas units. Each rect object lies in its parent's rectangle by its RectLayout; a
// rect object whose chain up to the canvas has an object without a rect is not placed.
//
// Update places the root canvases and writes the local positions of rect objects from
// their layouts. A rect object moved through its transform since the last pass keeps
// the new place: its anchoredPosition is changed to match, unless its layout changed
// too, which then wins. The queries are read-only and already see both kinds of change.
class UiLayout {
public:
    // Lays out the root canvases under the root objects that hold a created canvas, or
    // under every root object when asked (a scene just built, before its creation steps).
    void Update(Engine& engine, bool wholeScene = false);
    void Clear() { synced_.clear(); }

    // In the object's own space, relative to its pivot, in canvas units.
    std::optional<UiRect> LocalRect(Engine& engine, const GameObject& object) const;
    // From the object's own space to screen pixels.
    std::optional<Mat4> LocalToScreen(Engine& engine, const GameObject& object) const;
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels).
    std::optional<std::array<Vec3, 4>> WorldCorners(Engine& engine, const GameObject& object) const;
    // The screen area the rectangle covers (the bounds of its corners).
    std::optional<UiRect> ScreenRect(Engine& engine, const GameObject& object) const;
    // A screen point in the object's own space (relative to its pivot).
    std::optional<Vec2> ScreenToLocal(Engine& engine, const GameObject& object, Vec2 screen) const;
    // Where the object's pivot stands on the screen when its anchoredPosition is the
    // given one (a home point that outlasts moves of the transform and screen changes).
    std::optional<Vec3> PivotAt(Engine& engine, const GameObject& object, Vec2 anchoredPosition) const;

    // Visits the subtree of a root canvas depth-first in drawing order with each
    // placed object's local-to-screen transform and rectangle. Inactive objects are
    // visited only when asked; `visit` returns false to skip an object's children.
    // A borrowed callable (no copy, no allocation); valid for the call it is passed to.
    class Visitor {
    public:
        template <class F>
        Visitor(F&& f)  // NOLINT: made from lambdas at the call site
            : target_(static_cast<void*>(&f)), call_([](void* t, GameObject& o, const Mat4& m, const UiRect& r) {
                  return (*static_cast<std::remove_reference_t<F>*>(t))(o, m, r);
              }) {}
        bool operator()(GameObject& o, const Mat4& m, const UiRect& r) const { return call_(target_, o, m, r); }

    private:
        void* target_;
        bool (*call_)(void*, GameObject&, const Mat4&, const UiRect&);
    };
    void VisitCanvas(Engine& engine, GameObject& canvasObject, bool includeInactive, const Visitor& visit) const;

    // The root canvases of the scene in scene order.
    static std::vector<Canvas*> RootCanvases(Engine& engine);
    // Appends the outermost canvases at or below object, in depth-first order.
    static void CollectRootCanvases(GameObject& object, std::vector<Canvas*>& out);
    // The topmost Canvas over the object (its own included), or null.
    static Canvas* RootCanvasOf(const GameObject& object);

    // The created canvases, kept by the UI service, so that its passes visit only the
    // root objects that hold one rather than every object of the scene.
    void CanvasCreated(Canvas& canvas) {
        canvases_.push_back(&canvas);
        ++canvasVersion_;
    }
    void CanvasRemoved(Canvas& canvas) {
        std::erase(canvases_, &canvas);
        ++canvasVersion_;
    }
    void ForgetCanvases() {
        canvases_.clear();
        ++canvasVersion_;
    }
    // The outermost canvases under the root objects that hold a created canvas, in scene
    // order (CollectRootCanvases over those roots).
    void CollectKnownRootCanvases(Engine& engine, std::vector<Canvas*>& out) const;

private:
    struct Synced {
        Ref<GameObject> who;
        RectLayout layout;
        Vec2 localPosition{0, 0};
    };
    struct Resolved {
        RectPlacement placement;
        bool movedByTransform = false;
    };
    Resolved Resolve(const GameObject& object, const UiRect& parent) const;
    std::optional<std::pair<Mat4, UiRect>> Place(Engine& engine, const GameObject& object) const;
    void PlaceCanvas(Engine& engine, GameObject& canvasObject, const Canvas& canvas);
    void Sync(GameObject& object, const UiRect& parent);
    void VisitChildren(GameObject& parent, const Mat4& parentMatrix, const UiRect& parentRect,
                       bool includeInactive, const Visitor& visit) const;
    static Mat4 CanvasMatrix(Engine& engine, const GameObject& canvasObject, const Canvas& canvas, UiRect& rect);

    std::unordered_map<const GameObject*, Synced> synced_;
    std::vector<Canvas*> roots_;  // reused by Update, so a steady frame allocates nothing
    std::vector<Canvas*> canvases_;                    // created, not removed
    mutable std::vector<const GameObject*> holders_;   // root objects holding one, reused
    // The root canvases found last, kept until canvases come or go or objects change
    // places (the scene's order version), or one of them is removed.
    mutable std::vector<Ref<Component>> known_;
    mutable std::uint64_t knownCanvasVersion_ = ~0ull, knownOrderVersion_ = ~0ull;
    mutable const Scene* knownScene_ = nullptr;
    std::uint64_t canvasVersion_ = 0;
    void FindKnownRootCanvases(Engine& engine, std::vector<Canvas*>& out) const;
};

// The screen size the UI lays out for, in pixels.
Vec2 UiScreenSize(Engine& engine);

}  // namespace engine
