/*
 * Routes mouse and touch input to the UI objects under each pointer. Every pass updates the
 * layout, gathers one sample per active pointer and lets Route turn it into exit, enter, drag,
 * down, up and click hooks, using PointerState records kept between passes. Raycast picks the
 * topmost graphic, and HandlerOf climbs from it to the object that receives the hooks. Since hooks
 * run game code that may destroy objects or unload the scene, objects are held as Refs, records
 * are looked up again by id, and a changed epoch_ ends the pass.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <numeric>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace engine {

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {
    // Canvases made before the service came.
    engine.scene().ForEachObject([&](GameObject& o) {
        // Canvases not yet created are left out because OnComponentCreated adds them later; taking
        // them here as well would list them twice.
        for (const auto& c : o.components())
            if (auto* canvas = c->As<Canvas>(); canvas && c->wasCreated() && !c->isRemoved())
                layout_.CanvasCreated(*canvas);
    });
}

UiSystem* UiSystem::Of(Engine& engine) { return engine.module<UiSystem>(); }

void UiSystem::OnComponentCreated(Engine&, Component& component) {
    if (auto* canvas = component.As<Canvas>()) layout_.CanvasCreated(*canvas);
}

void UiSystem::OnComponentRemoving(Engine&, Component& component) {
    // The layout keeps plain pointers to canvases, so the entry has to go before the component
    // does.
    if (auto* canvas = component.As<Canvas>()) layout_.CanvasRemoved(*canvas);
}

GameObject* UiSystem::Raycast(Vec2 screen) const {
    // The two member vectors are scratch space reused from call to call, and each call overwrites
    // what the last one left.
    std::vector<Canvas*>& canvases = raycastCanvases_;
    canvases.clear();
    layout_.CollectKnownRootCanvases(*engine_, canvases);
    std::erase_if(canvases, [](Canvas* c) { return !c->isActiveAndEnabled(); });
    // Topmost first: higher sorting order, then the later canvas.
    std::vector<std::size_t>& order = raycastOrder_;
    order.resize(canvases.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than canvases, so the position in scene order is at hand for ties.
    // Sorting orders 0, 5, 5 give the sequence 2, 1, 0. As no two indices compare equal, the
    // result does not depend on the sort being stable.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (canvases[a]->sortingOrder != canvases[b]->sortingOrder)
            return canvases[a]->sortingOrder > canvases[b]->sortingOrder;
        return a > b;
    });
    for (std::size_t i : order) {
        GameObject* top = nullptr;
        layout_.VisitCanvas(*engine_, canvases[i]->gameObject(), false,
                            [&](GameObject& o, const Mat4& toScreen, const UiRect& rect) {
                                // One enabled, unremoved Graphic with raycastTarget is enough to
                                // make the object a target.
                                bool target = false;
                                for (const auto& c : o.components())
                                    if (auto* g = c->As<Graphic>())
                                        target = target || (g->enabled && g->raycastTarget && !g->isRemoved());
                                // Returning true continues into the children, which may be targets
                                // although this object is not. They are also tested when the point
                                // lies outside this object's rectangle, so a child reaching beyond
                                // its parent can still be hit.
                                if (!target || !GroupsBlockRaycasts(o)) return true;
                                // The point is taken into the object's own space, where the
                                // rectangle is axis-aligned, so rotated and scaled objects are
                                // tested correctly against their edges.
                                Vec4 local = glm::inverse(toScreen) * Vec4(screen, toScreen[3][2], 1);
                                if (rect.Contains(Vec2(local.x, local.y))) top = &o;  // drawn later: on top
                                return true;
                            });
        // A hit in a higher canvas ends the search, and lower canvases are not visited.
        if (top) return top;
    }
    return nullptr;
}

GameObject* UiSystem::HandlerOf(GameObject* element) {
    // The element itself is tried first, then its ancestors, so a press on a label reaches the
    // button around it. Null gives null, which lets callers pass the result of Raycast straight
    // in.
    for (Transform* t = element ? &element->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        for (const auto& c : o.components())
            if (c->isActiveAndEnabled() && c->As<PointerHandler>()) return &o;
    }
    return nullptr;
}

bool UiSystem::IsPointerOverUI(int pointerId) const {
    const Input* input = Input::Of(*engine_);
    if (!input) return false;
    // Casts anew instead of reading the hover record, so a graphic without any handler above it
    // counts as UI too.
    if (pointerId == kMousePointerId) return Raycast(input->mousePosition()) != nullptr;
    for (const Touch& t : input->touches())
        if (t.fingerId == pointerId) return Raycast(t.position) != nullptr;
    return false;
}

bool UiSystem::IsHovered(const GameObject& object) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [&](const PointerState& s) { return s.hover.get() == &object; });
}

bool UiSystem::IsPressed(const GameObject& object) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const PointerState& s) {
        // Dragging off the pressed object makes this false while the press itself goes on; coming
        // back makes it true again.
        return s.pressed && s.press.get() == &object && s.hover.get() == &object;
    });
}

bool UiSystem::IsHolding(int pointerId, const GameObject& object) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const PointerState& s) {
        // Unlike IsPressed, this stays true while the pointer is elsewhere, but it needs a press
        // that the object was allowed to take.
        return s.id == pointerId && s.pressed && s.pressTaken && s.press.get() == &object;
    });
}

void UiSystem::OnSceneUnloading(Engine&, Scene&) {
    // The unload may have been started by a hook in the middle of OnPointerEvents. The changed
    // epoch tells that loop to stop, since the records it was working through are cleared here. No
    // exit or up hooks are sent for them.
    ++epoch_;
    pointers_.clear();
    selected_.reset();
    layout_.Clear();
    layout_.ForgetCanvases();
}

// ---- Routing -------------------------------------------------------------------------

void UiSystem::Deliver(GameObject& target, Hook hook, const PointerEvent& e) {
    // A hook may add or remove components: walk handles taken first.
    std::vector<Ref<Component>> components;
    for (const auto& c : target.components()) components.push_back(c->ref());
    for (const Ref<Component>& r : components) {
        Component* c = r.get();
        // A component removed or disabled by an earlier hook is skipped, and one added by a hook
        // misses this event. The target is not touched again after the handles are taken, so the
        // loop does not rely on it outliving the hooks.
        if (!c || !c->isActiveAndEnabled()) continue;
        switch (hook) {
            case Hook::Down: c->OnPointerDown(e); break;
            case Hook::Up: c->OnPointerUp(e); break;
            case Hook::Enter: c->OnPointerEnter(e); break;
            case Hook::Exit: c->OnPointerExit(e); break;
            case Hook::Click: c->OnPointerClick(e); break;
        }
    }
}

void UiSystem::DeliverDrag(GameObject& target, const PointerEvent& e) {
    std::vector<Ref<Component>> components;
    for (const auto& c : target.components()) components.push_back(c->ref());
    for (const Ref<Component>& r : components) {
        Component* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Dragging goes only to components that implement DragHandler, not to a hook on every
        // component.
        if (auto* drag = c->As<DragHandler>()) drag->OnPointerDrag(e);
    }
}

// The reference points into pointers_ and is lost once the vector grows or shrinks. A new record
// starts at the given position, so its first delta is zero.
UiSystem::PointerState& UiSystem::StateFor(int id, Vec2 position) {
    for (PointerState& s : pointers_)
        if (s.id == id) return s;
    PointerState s;
    s.id = id;
    s.position = position;
    pointers_.push_back(s);
    return pointers_.back();
}

void UiSystem::Gather(Engine& engine, std::vector<Sample>& samples) {
    const Input* input = Input::Of(engine);
    if (!input) return;
    const Vec2 mouse = input->mousePosition();
    if (input->touchCount() > 0) {
        // Touches also move the mouse; it stays out of routing until it is used itself.
        mouseRoutes_ = false;
        for (const Touch& t : input->touches()) {
            Sample s{t.fingerId, t.position};
            s.lifts = true;
            auto known = std::find_if(pointers_.begin(), pointers_.end(),
                                      [&](const PointerState& p) { return p.id == t.fingerId && p.pressed; });
            bool pressed = known != pointers_.end();
            // A touch that has ended without a recorded press began and ended between two passes.
            // It is given a down as well as an up, so a quick tap still goes through the whole
            // press. A touch already pressed gets only the up.
            s.down = t.phase == TouchPhase::Began || (t.phase == TouchPhase::Ended && !pressed);
            s.up = t.phase == TouchPhase::Ended;
            samples.push_back(s);
        }
    } else {
        bool down = input->GetMouseButtonDown(0), held = input->GetMouseButton(0), up = input->GetMouseButtonUp(0);
        // After touches have taken over, a button or a change of position brings the mouse back.
        // Until then no sample is made for it, its record stays unseen, and the end of the pass
        // removes it.
        if (!mouseRoutes_ && (down || held || up || mouse != lastMousePosition_)) mouseRoutes_ = true;
        if (mouseRoutes_) {
            Sample s{kMousePointerId, mouse};
            s.down = down;
            s.up = up;
            // With both edges in one pass, the final state tells their order: still held means
            // released and then pressed again, not held means pressed and then released.
            s.upBeforeDown = down && up && held;
            samples.push_back(s);
        }
    }
    // Stored in the touch branch too, so the movement that touches caused is not taken for use of
    // the mouse afterwards.
    lastMousePosition_ = mouse;
}

PointerEvent UiSystem::EventFor(const PointerState& s, Vec2 position, GameObject* hit) const {
    PointerEvent e;
    e.pointerId = s.id;
    e.position = position;
    // Measured from the position in the record, so the event has to be built before Route stores
    // the new one; events built after that carry a zero delta.
    e.delta = position - s.position;
    e.pressPosition = s.pressPosition;
    if (hit) e.hit = hit->ref();
    e.press = s.press;
    return e;
}

void UiSystem::Hover(PointerState& s, GameObject* handler, const PointerEvent& e) {
    GameObject* old = s.hover.get();
    if (old == handler) return;
    Ref<GameObject> next = RefOf(handler);
    // The record is changed before the hooks run, so IsHovered already gives the new answer inside
    // them. After the first hook the record may be gone, so only the local handle is used, and
    // Enter is skipped if Exit destroyed its object.
    s.hover = next;
    if (old) Deliver(*old, Hook::Exit, e);
    if (GameObject* h = next.get()) Deliver(*h, Hook::Enter, e);
}

void UiSystem::Press(PointerState& s, GameObject* handler, PointerEvent& e) {
    s.pressed = true;
    s.pressPosition = e.position;
    s.press = RefOf(handler);
    // A handler whose groups refuse interaction is still remembered as pressed, but gets no down,
    // drag, up or click.
    s.pressTaken = handler && GroupsAllowInteraction(*handler);
    e.pressPosition = e.position;
    e.press = s.press;
    // Pressing where there is no handler drops the selection; pressing a refusing handler leaves
    // it as it was.
    if (!handler) selected_.reset();
    if (s.pressTaken) Deliver(*handler, Hook::Down, e);
}

void UiSystem::Release(PointerState& s, PointerEvent& e, bool mayClick) {
    // What is needed is copied out and the record cleared before any hook, because a hook may
    // discard the record. The press is therefore already over when OnPointerUp runs.
    GameObject* pressed = s.press.get();
    bool taken = s.pressTaken;
    s.pressed = false;
    s.pressTaken = false;
    s.press.reset();
    if (!pressed || !taken) return;
    Ref<GameObject> ref = pressed->ref();
    e.press = ref;
    if (GroupsAllowInteraction(*pressed)) Deliver(*pressed, Hook::Up, e);
    // The up hook may have destroyed the object, so the handle is read again before the pointer is
    // used.
    pressed = ref.get();
    if (!mayClick || !pressed) return;
    // The up may have changed what lies under the pointer.
    GameObject* over = HandlerOf(Raycast(e.position));
    // Handlers are compared, not graphics: pressing a button's label and releasing on its
    // background is still a click.
    if (over == pressed && pressed->activeInHierarchy() && GroupsAllowInteraction(*pressed)) {
        // The selection is set before the hook, so a click hook that changes it has the last word.
        selected_ = pressed->ref();
        Deliver(*pressed, Hook::Click, e);
    }
}

// Ends a press before the hover, so an object that receives both sees up and then exit.
void UiSystem::Leave(PointerState& s, bool mayClick) {
    PointerEvent e = EventFor(s, s.position, nullptr);
    if (s.pressed) Release(s, e, mayClick);
    if (GameObject* old = s.hover.get()) {
        s.hover.reset();
        Deliver(*old, Hook::Exit, e);
    }
}

UiSystem::PointerState* UiSystem::Find(int id) {
    for (PointerState& s : pointers_)
        if (s.id == id) return &s;
    return nullptr;
}

void UiSystem::Route(const Sample& sample) {
    // Hooks run game code, which may even replace the scene (and with it the records):
    // the record is looked up again after each.
    const int id = sample.id;
    PointerState* s = &StateFor(id, sample.position);
    s->seen = true;

    // The old press must end before the new one starts, or the down below would be ignored because
    // the record is still pressed.
    if (sample.upBeforeDown && s->pressed) {
        PointerEvent e = EventFor(*s, sample.position, Raycast(sample.position));
        Release(*s, e, true);
        if (!(s = Find(id))) return;
    }

    GameObject* hit = Raycast(sample.position);
    PointerEvent e = EventFor(*s, sample.position, hit);
    // Hover comes before the press, so an object pressed by a new touch gets enter before down.
    Hover(*s, HandlerOf(hit), e);
    if (!(s = Find(id))) return;
    // The drag goes to the object that took the press, wherever the pointer is now, and only when
    // the pointer has moved.
    if (s->pressed && s->pressTaken && e.delta != Vec2(0, 0)) {
        if (GameObject* pressed = s->press.get(); pressed && GroupsAllowInteraction(*pressed)) DeliverDrag(*pressed, e);
        if (!(s = Find(id))) return;
    }
    s->position = sample.position;

    if (sample.down && !s->pressed) {
        // The hover and drag hooks may have moved or hidden things, so the press looks again at
        // what lies under the pointer.
        hit = Raycast(sample.position);
        e = EventFor(*s, sample.position, hit);
        Press(*s, HandlerOf(hit), e);
        if (!(s = Find(id))) return;
    }
    // A tap within one pass runs both blocks: down above, then up and possibly click here.
    if (sample.up && !sample.upBeforeDown && s->pressed) {
        e = EventFor(*s, sample.position, Raycast(sample.position));
        Release(*s, e, true);
        if (!(s = Find(id))) return;
    }
    // A lifted finger no longer hovers, so exit is sent at once. The record stays until a later
    // pass finds it unseen, and removing it then sends nothing more because hover and press are
    // empty.
    if (sample.up && sample.lifts) Leave(*s, false);
}

void UiSystem::OnPointerEvents(Engine& engine) {
    layout_.Update(engine);
    for (PointerState& s : pointers_) s.seen = false;
    samples_.clear();
    Gather(engine, samples_);
    const std::uint64_t epoch = epoch_;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const Sample sample = samples_[i];
        Route(sample);
        // The remaining samples were meant for the scene that a hook has just unloaded.
        if (epoch_ != epoch) return;
    }
    // Pointers no longer reported (a lifted touch; the mouse while touches drive it) leave.
    for (;;) {
        auto gone = std::find_if(pointers_.begin(), pointers_.end(), [](const PointerState& p) { return !p.seen; });
        if (gone == pointers_.end()) break;
        // The record is copied and erased before its hooks run, and the search starts over each
        // round, because a hook may change pointers_ and make iterators invalid.
        PointerState last = *gone;
        pointers_.erase(gone);
        Leave(last, false);
        if (epoch_ != epoch) return;
    }
}

// ---- Free functions ------------------------------------------------------------------

std::optional<UiRect> UiScreenRect(Engine& engine, const GameObject& object) {
    if (UiSystem* ui = UiSystem::Of(engine)) return ui->layout().ScreenRect(engine, object);
    // A fresh UiLayout has no synced_ records, so without the service positions come from the
    // layouts alone and a move made through the transform is not seen.
    return UiLayout().ScreenRect(engine, object);
}

std::optional<Vec2> UiScreenCentre(Engine& engine, const GameObject& object) {
    auto rect = UiScreenRect(engine, object);
    if (!rect) return std::nullopt;
    // This is the middle of the bounds, not the pivot: an unrotated 100x40 pixel rectangle with
    // pivot (0, 0) standing at (10, 10) gives (60, 30).
    return rect->centre();
}

std::optional<Vec3> UiPivotAt(Engine& engine, const GameObject& object, Vec2 anchoredPosition) {
    if (UiSystem* ui = UiSystem::Of(engine)) return ui->layout().PivotAt(engine, object, anchoredPosition);
    return UiLayout().PivotAt(engine, object, anchoredPosition);
}

std::optional<float> UiPixelsPerUnit(Engine& engine, const GameObject& object) {
    UiSystem* ui = UiSystem::Of(engine);
    auto m = ui ? ui->layout().LocalToScreen(engine, object) : UiLayout().LocalToScreen(engine, object);
    if (!m) return std::nullopt;
    // The first column is where one unit along the object's x axis ends up, so its length is the
    // horizontal scale whatever the rotation. A canvas scale of 2 and an object scale of 1.5 give
    // 3 pixels per unit.
    return glm::length(Vec3((*m)[0]));
}

bool IsPointerOverUI(Engine& engine, int pointerId) {
    const UiSystem* ui = UiSystem::Of(engine);
    return ui && ui->IsPointerOverUI(pointerId);
}

}  // namespace engine
