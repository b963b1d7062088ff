#pragma once

#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "platform/scenefile/action_list.hpp"
#include "platform/ui/selectable.hpp"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline std::span<const char* const> EnumNames(SliderDirection) {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return names;
}

// A value between minValue and maxValue (rounded when wholeNumbers), set by pressing or
// dragging along the slider, or from code. Every change runs onValueChanged (an action
// without an argument passes the new value to an operation taking one float), then the
// float listeners added in code; SetValueWithoutNotify changes it silently.
//
// The fill rectangle is stretched from the start to the value and the handle is anchored
// at the value. Pointer positions are measured along the handle's parent rectangle, else
// the fill's parent, else the slider's own.
class Slider : public Selectable, public DragHandler {
public:
    using ListenerId = int;

    ActionList onValueChanged;
    Ref<GameObject> fillRect;
    Ref<GameObject> handleRect;

    float value() const;
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    SliderDirection direction() const { return direction_; }
    // These keep the value inside the new limits, notifying when that changes it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetDirection(SliderDirection d);

    ListenerId AddListener(std::function<void(float)> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners_.clear(); }

    static void Describe(TypeBuilder<Slider>& type);

    void OnCreate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    bool Horizontal() const;
    bool Reversed() const;
    GameObject* DragArea() const;
    void FollowPointer(Vec2 screen);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;

    static constexpr int kMaxNotifyDepth = 16;

    std::vector<std::pair<ListenerId, std::function<void(float)>>> listeners_;
    int notifyDepth_ = 0;  // change events running, one inside the other
    ListenerId nextId_ = 1;
    bool dragging_ = false;
    int dragPointer_ = 0;
    Vec2 dragOffset_{0, 0};  // where on the handle it was grabbed, from the handle's centre
};

}  // namespace engine
