#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/engine_module.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/pointer_event.hpp"
#include "platform/ui/ui_layout.hpp"

namespace engine {

class Engine;

// The UI service: lays out the canvases and routes pointers to UI elements (frame
// step 4). Pointer events go to the topmost raycast-target graphic under the pointer
// (canvases with a higher sortingOrder first, then the later canvas; inside a canvas the
// one drawn last: later siblings, children over parents) and bubble up to the nearest
// pointer handler (see PointerHandler). Only active, enabled graphics count, with
// raycastTarget set, inside their rectangle, and without a canvas group above them that
// lets pointers through. A handler under a non-interactable canvas group gets no down, up
// or click (its elements still catch the pointer).
//
// The up goes to the object that got the down, wherever the pointer is let go; a click
// follows when it is let go over that same object, and makes it the selected object. A
// press over no handler clears the selection. Enter and exit follow the handler under
// each pointer; a touch leaves when lifted. The mouse routes as kMousePointerId while no
// touches are down; touches route by finger id, each on its own.
class UiSystem : public EngineModule {
public:
    explicit UiSystem(Engine& engine);
    static UiSystem* Of(Engine& engine);

    UiLayout& layout() { return layout_; }
    const UiLayout& layout() const { return layout_; }
    // Writes the transforms of rect objects from their layouts (also done at frame
    // steps 4 and 8 and when a scene loads).
    void UpdateLayout() { layout_.Update(*engine_); }

    // The topmost raycast-target element at a screen point, or null.
    GameObject* Raycast(Vec2 screen) const;
    // The nearest object from `element` up that takes pointer events, or null.
    static GameObject* HandlerOf(GameObject* element);
    // Whether the pointer (the mouse, or a touch by finger id) is over a UI element now.
    bool IsPointerOverUI(int pointerId = kMousePointerId) const;

    GameObject* selectedObject() const { return selected_.get(); }
    void SetSelectedObject(GameObject* object) { selected_ = RefOf(object); }
    // A pointer is over the object / holds it pressed while over it.
    bool IsHovered(const GameObject& object) const;
    bool IsPressed(const GameObject& object) const;
    // The pointer is down and its press went to the object (wherever the pointer is now).
    bool IsHolding(int pointerId, const GameObject& object) const;

    void OnPointerEvents(Engine& engine) override;
    void OnDraw(Engine& engine) override { layout_.Update(engine); }
    void OnSceneLoaded(Engine& engine, Scene&) override { layout_.Update(engine, true); }
    void OnSceneUnloading(Engine&, Scene&) override;
    void OnComponentCreated(Engine&, Component& component) override;
    void OnComponentRemoving(Engine&, Component& component) override;

private:
    struct PointerState {
        int id = kMousePointerId;
        Vec2 position{0, 0};
        bool pressed = false;
        Vec2 pressPosition{0, 0};
        Ref<GameObject> press;  // the handler under the pointer when it went down
        bool pressTaken = false;  // press got the down
        Ref<GameObject> hover;  // the handler the pointer is over
        bool seen = false;
    };
    struct Sample {
        int id;
        Vec2 position;
        bool down = false;
        bool up = false;
        bool upBeforeDown = false;  // released and pressed again within the frame
        bool lifts = false;         // a touch: the pointer leaves when it goes up
    };
    enum class Hook { Down, Up, Enter, Exit, Click };

    PointerState& StateFor(int id, Vec2 position);
    void Gather(Engine& engine, std::vector<Sample>& samples);
    void Route(const Sample& sample);
    void Hover(PointerState& s, GameObject* handler, const PointerEvent& e);
    void Press(PointerState& s, GameObject* handler, PointerEvent& e);
    // mayClick: the pointer was let go over something (not lost).
    void Release(PointerState& s, PointerEvent& e, bool mayClick);
    void Leave(PointerState& s, bool mayClick);
    PointerState* Find(int id);
    PointerEvent EventFor(const PointerState& s, Vec2 position, GameObject* hit) const;
    static void Deliver(GameObject& target, Hook hook, const PointerEvent& e);
    static void DeliverDrag(GameObject& target, const PointerEvent& e);

    Engine* engine_;
    UiLayout layout_;
    std::vector<PointerState> pointers_;
    std::vector<Sample> samples_;  // reused each frame
    mutable std::vector<Canvas*> raycastCanvases_;
    mutable std::vector<std::size_t> raycastOrder_;
    Ref<GameObject> selected_;
    bool mouseRoutes_ = true;
    std::uint64_t epoch_ = 0;  // grows when the scene goes
    Vec2 lastMousePosition_{0, 0};
};

// The screen rectangle (pixels) of a rect object under a canvas, and its centre.
std::optional<UiRect> UiScreenRect(Engine& engine, const GameObject& object);
std::optional<Vec2> UiScreenCentre(Engine& engine, const GameObject& object);
// Where a rect object's pivot stands on the screen (pixels) at the given anchoredPosition.
std::optional<Vec3> UiPivotAt(Engine& engine, const GameObject& object, Vec2 anchoredPosition);
// Screen pixels per canvas unit at a rect object (its transform's scale on the screen).
std::optional<float> UiPixelsPerUnit(Engine& engine, const GameObject& object);
// False without a UI service.
bool IsPointerOverUI(Engine& engine, int pointerId = kMousePointerId);

}  // namespace engine
