#pragma once

#include <span>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace engine {

enum class SelectableTransition { None, ColorTint };
inline std::span<const char* const> EnumNames(SelectableTransition) {
    static constexpr const char* names[] = {"None", "ColorTint"};
    return names;
}

// A UI control a pointer can work: the base of Button and Slider. It is interactable when
// its own flag and every canvas group above it allow it. With ColorTint, TintColor()
// gives the multiplier its target graphic is drawn with in the control's current state.
class Selectable : public Component, public virtual PointerHandler {
public:
    bool interactable = true;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Ref<Graphic> targetGraphic;  // empty: the first graphic on the control's object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    void SetInteractable(bool value) { interactable = value; }
    bool IsInteractable() const;
    // A pointer is over the control; it holds the control pressed and is over it; the
    // control is the selected object.
    bool IsHovered() const;
    bool IsPressed() const;
    bool IsSelected() const;

    Graphic* TargetGraphic() const;
    Color TintColor() const;

    static void Describe(TypeBuilder<Selectable>& type);

protected:
    Selectable() = default;
};

}  // namespace engine
