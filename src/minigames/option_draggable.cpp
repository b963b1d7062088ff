/*
 * Runs a drag from pointer down to answer. StartDrag raises a flag, OnFrame calls the subclass's
 * Drag while it is up, and StopDrag tests the pointer against the partner, marks both ends and
 * lets Placed move or draw the result. Home points are recomputed from the layout before they are
 * measured against.
 */
#include "minigames/option_draggable.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "minigames/quiz.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

SPROUT_REGISTER_TYPE(OptionDraggable, Option, "OptionDraggable");

namespace {

// An item names its place; a place is named by exactly one item of its quiz.
std::string PartnerProblem(const OptionDraggable& option) {
    if (option.gameObject().isTemplate()) return {};
    const Quiz* quiz = option.gameObject().GetComponentInParent<Quiz>();
    if (!quiz) return {};  // the Option rule says so
    if (const OptionDraggable* partner = option.correctOption.get()) {
        if (partner == &option) return "the option is its own correctOption";
        if (partner->gameObject().GetComponentInParent<Quiz>() != quiz)
            return "the option's correctOption '" + partner->gameObject().path() + "' is outside its quiz '" +
                   quiz->gameObject().path() + "'";
        return {};
    }
    // Without a partner the option can only be a place, so the items naming it are counted: none
    // makes it useless, one is right, two or more are refused.
    int items = 0;
    for (const OptionDraggable* other : quiz->gameObject().GetComponentsInChildren<OptionDraggable>(true))
        if (other->correctOption.get() == &option) ++items;
    if (items == 0)
        return "the option has no correctOption and is no item's correctOption: it can neither be dragged nor be "
               "dropped on";
    if (items > 1)
        return "the option is the correctOption of " + std::to_string(items) +
               " items; a place belongs to exactly one item";
    return {};
}

}  // namespace

void OptionDraggable::Describe(engine::TypeBuilder<OptionDraggable>& type) {
    type.Field("correctOption", &OptionDraggable::correctOption)
        .Field("pos", &OptionDraggable::pos)
        .Field("_placed", &OptionDraggable::placed_)
        .Field("drag", &OptionDraggable::drag)
        .Op("StartDrag", &OptionDraggable::StartDrag)
        .Op("StopDrag", &OptionDraggable::StopDrag)
        .Rule("correctOption", &PartnerProblem);
}

void OptionDraggable::OnCreate() {
    pos = transform().position();
    // The home offset is saved once here, because a drag may move the item; UpdatePos works from
    // this value and not from where the item currently is.
    if (gameObject().rect) {
        home_ = gameObject().rect->anchoredPosition;
        hasHome_ = true;
    }
    UpdatePos();
}

void OptionDraggable::UpdatePos() {
    if (!hasHome_) return;  // not a UI rectangle: its point stays where it was made
    // If the layout gives no point, the last known pos stays in use.
    if (auto p = engine::UiPivotAt(engine(), gameObject(), home_)) pos = *p;
}

void OptionDraggable::SetPlaced(bool value) {
    placed_ = value;
    // Every call reports an answer, so StopDrag, which calls this for both ends, sends one from
    // each end that has a quiz.
    ShowResult(value);
}

void OptionDraggable::Reset() {
    Option::Reset();
    drag = false;
    // Back to waiting without an answer: a fresh level shows no crosses.
    placed_ = false;
    // Refreshed before Placed(false), which may send the item to pos.
    UpdatePos();
    Placed(false);
}

void OptionDraggable::StartDrag() {
    if (correctOption.get()) drag = true;
}

void OptionDraggable::StopDrag() {
    OptionDraggable* partner = correctOption.get();
    if (!partner) return;
    drag = false;
    // A placed item stays placed: letting go of it again only lowers the flag and gives no second
    // answer.
    if (placed()) return;
    // Both ends are refreshed because the drop is measured from the partner's point, and Placed
    // may use either one.
    UpdatePos();
    partner->UpdatePos();
    const bool right = partner->Accepts(GetMousePos());
    SetPlaced(right);
    partner->SetPlaced(right);
    Placed(right);
}

bool OptionDraggable::Accepts(engine::Vec3 point) const {
    engine::Vec2 size = gameObject().rect ? gameObject().rect->sizeDelta : engine::Vec2(0, 0);
    // The laid-out size on screen replaces sizeDelta when it is available, so that it can be
    // compared with the pointer.
    if (auto r = engine::UiScreenRect(engine(), gameObject())) size = r->size();  // in pixels, as the pointer
    // The full size counts on each side of the point, edges included: a 100 by 40 place at (300,
    // 200) takes x from 200 to 400 and y from 160 to 240.
    return std::abs(point.x - pos.x) <= size.x && std::abs(point.y - pos.y) <= size.y;
}

engine::Vec3 OptionDraggable::GetMousePos() const {
    const engine::Input* input = engine::Input::Of(engine());
    // With no input the pointer reads as the screen origin.
    if (!input) return engine::Vec3(0.0f);
    const engine::Vec2 p = input->mousePosition();
    return engine::Vec3(p.x, p.y, 0);
}

void OptionDraggable::OnFrame() {
    if (!placed() && drag) Drag();
}

}  // namespace game
