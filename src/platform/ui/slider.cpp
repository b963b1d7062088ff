/*
 * Keeps a number within limits, draws it as a fill and a handle, and changes it from pointer
 * movement. Pointer positions become a 0..1 fraction, then a value, and go through Set like
 * changes from code. Set clamps, stores, redraws and then notifies, in that order, so listeners
 * already see the new state.
 */
#include "platform/ui/slider.hpp"

#include "platform/core/compat.hpp"
#include "platform/core/engine.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

namespace {

std::string FormatNumber(float v) {
    char buffer[32];
    auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, v);
    // Falls back to std::to_string if the number does not fit the buffer.
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

}  // namespace

SPROUT_REGISTER_TYPE(Slider, Selectable, "Slider");

void Slider::Describe(TypeBuilder<Slider>& type) {
    // The value is read as written and brought inside the limits at creation, so the
    // order of the fields in a file does not matter.
    type.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction_)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Rule("minValue",
              [](const Slider& s) {
                  // An empty string means that the rule holds.
                  return s.minValue_ > s.maxValue_ ? "minValue " + FormatNumber(s.minValue_) + " is above maxValue " +
                                                         FormatNumber(s.maxValue_)
                                                   : std::string();
              })
        .Actions("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue)
        .Op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

float Slider::ClampValue(float v) const {
    // Limits set the wrong way round from code still bound one range.
    const float lo = std::min(minValue_, maxValue_);
    const float hi = std::max(minValue_, maxValue_);
    // Has to come before the clamp, since NaN compares false with both limits and would pass
    // through it.
    if (!std::isfinite(v)) v = minValue_;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = RoundHalfEven(v);
    return v;
}

float Slider::value() const { return ClampValue(value_); }

float Slider::normalizedValue() const {
    // Equal limits would make the fraction a division by zero.
    if (Approximately(minValue_, maxValue_)) return 0;
    return InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Lerp(minValue_, maxValue_, normalized)); }

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) {
        engine().log().Error("slider '" + gameObject().path() + "': value " + std::to_string(v) +
                             " is not a number; kept " + std::to_string(value_));
        return;
    }
    // Clamped before comparing, so asking for 12 on a 0..10 slider already at 10 changes nothing
    // and notifies nobody.
    v = ClampValue(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (!notify) return;
    // A listener that sets the value again is announced again; a chain of such changes
    // that does not settle is cut off here instead of running the stack out.
    if (notifyDepth_ >= kMaxNotifyDepth) {
        engine().log().Error("slider '" + gameObject().path() + "': its value changed again from inside " +
                             std::to_string(kMaxNotifyDepth) + " nested change events; stopped announcing " +
                             std::to_string(v));
        return;
    }
    ++notifyDepth_;
    onValueChanged.Invoke(v);
    // Runs over a copy, because a listener may add or remove listeners and so invalidate the
    // iteration. One removed during the run is still called this time, and one added by another
    // listener waits for the next change.
    auto run = listeners_;
    for (const auto& [id, listener] : run) listener(v);
    --notifyDepth_;
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    minValue_ = v;
    Set(value_, true);
    // Needed even though Set redraws, because Set returns early when the value stays the same.
    // Raising the minimum of a 0..10 slider from 0 to 4 keeps a value of 5 but moves its fraction
    // from 0.5 to about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    // Turning rounding on may change the value and notify. Turning it off leaves the rounded
    // value, as the earlier fraction is not kept.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
    direction_ = d;
    UpdateVisuals();
}

Slider::ListenerId Slider::AddListener(std::function<void(float)> listener) {
    // Ids start at 1, so 0 stands for no listener and removing it does nothing.
    if (!listener) return 0;
    ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Slider::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Slider::OnCreate() {
    // Assigned directly rather than through Set, so creation does not run onValueChanged.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

bool Slider::Horizontal() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
}

bool Slider::Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
    // Index into a Vec2: 0 is x, 1 is y.
    const int axis = Horizontal() ? 0 : 1;
    const float n = normalizedValue();
    if (GameObject* fill = fillRect.get(); fill && fill->rect) {
        Vec2 lo(0, 0), hi(1, 1);
        Image* image = fill->GetComponent<Image>();
        if (image && image->type == ImageType::Filled) {
            // A filled image keeps its full rectangle and shows part of its picture instead, so
            // the anchors stay at 0 and 1.
            image->SetFillAmount(n);
        } else if (Reversed()) {
            // At a fraction of 0.25, RightToLeft spans 0.75 to 1, while LeftToRight spans 0 to
            // 0.25.
            lo[axis] = 1 - n;
        } else {
            hi[axis] = n;
        }
        fill->rect->anchorMin = lo;
        fill->rect->anchorMax = hi;
    }
    if (GameObject* handle = handleRect.get(); handle && handle->rect) {
        Vec2 lo(0, 0), hi(1, 1);
        // Both anchors meet at one point along the axis and span the parent across it.
        lo[axis] = hi[axis] = Reversed() ? 1 - n : n;
        handle->rect->anchorMin = lo;
        handle->rect->anchorMax = hi;
    }
}

GameObject* Slider::DragArea() const {
    // The handle is tried first. One without a parent rectangle is passed over for the fill, and
    // the result is never null.
    for (GameObject* shown : {handleRect.get(), fillRect.get()}) {
        if (!shown) continue;
        if (Transform* parent = shown->transform().parent(); parent && parent->gameObject().rect)
            return &parent->gameObject();
    }
    return &gameObject();
}

void Slider::FollowPointer(Vec2 screen) {
    UiSystem* ui = UiSystem::Of(engine());
    if (!ui) return;
    GameObject* area = DragArea();
    auto local = ui->layout().ScreenToLocal(engine(), *area, screen);
    auto rect = ui->layout().LocalRect(engine(), *area);
    if (!local || !rect) return;
    const int axis = Horizontal() ? 0 : 1;
    float length = rect->size()[axis];
    if (!(length > 0)) return;
    // On an area 200 long, a pointer 60 from the start with a grab offset of 10 gives 50 / 200 =
    // 0.25. Reversed, that is 0.75, or a value of 7.5 on a 0..10 slider.
    float t = Clamp01(((*local - rect->min) - dragOffset_)[axis] / length);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    if (!IsInteractable()) return;
    // An up missed while the slider was off leaves a drag that no pointer holds.
    if (dragging_ && e.pointerId != dragPointer_) {
        const UiSystem* ui = UiSystem::Of(engine());
        if (ui && ui->IsHolding(dragPointer_, gameObject())) return;
    }
    dragging_ = true;
    dragPointer_ = e.pointerId;
    // A press beside the handle uses no offset, so an earlier grab must not leak into it.
    dragOffset_ = Vec2(0, 0);
    // Grabbing the handle keeps it under the pointer rather than jumping its centre there.
    UiSystem* ui = UiSystem::Of(engine());
    if (GameObject* handle = handleRect.get(); ui && handle && handle->activeInHierarchy()) {
        auto local = ui->layout().ScreenToLocal(engine(), *handle, e.position);
        auto rect = ui->layout().LocalRect(engine(), *handle);
        if (local && rect && rect->Contains(*local)) {
            dragOffset_ = *local - rect->centre();
            // The value stays as it is until the pointer moves.
            return;
        }
    }
    FollowPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    // Checked on each event, so disabling the slider in mid-drag freezes the value without ending
    // the drag.
    if (dragging_ && e.pointerId == dragPointer_ && IsInteractable()) FollowPointer(e.position);
}

void Slider::OnPointerUp(const PointerEvent& e) {
    // Has no interactable check, so a drag also ends on a disabled slider.
    if (e.pointerId == dragPointer_) dragging_ = false;
}

}  // namespace engine
