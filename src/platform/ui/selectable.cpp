/*
 * Works out which state a control is in and which colour its graphic should be tinted with. Hover,
 * press and selection are not stored here but asked of the UiSystem on each call, so without one
 * they read false.
 */
#include "platform/ui/selectable.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Selectable, Component, "Selectable");

void Selectable::Describe(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("selectedColor", &Selectable::selectedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Op("SetInteractable", &Selectable::SetInteractable);
}

bool Selectable::IsInteractable() const { return interactable && GroupsAllowInteraction(gameObject()); }

bool Selectable::IsHovered() const {
    const UiSystem* ui = UiSystem::Of(engine());
    return ui && ui->IsHovered(gameObject());
}

bool Selectable::IsPressed() const {
    const UiSystem* ui = UiSystem::Of(engine());
    return ui && ui->IsPressed(gameObject());
}

bool Selectable::IsSelected() const {
    const UiSystem* ui = UiSystem::Of(engine());
    return ui && ui->selectedObject() == &gameObject();
}

// The fallback is looked up on each call and is null when the object has no graphic.
Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

Color Selectable::TintColor() const {
    // Without a colour transition the result is a default Color, even for a disabled control.
    if (transition != SelectableTransition::ColorTint) return Color{};
    // The order sets the priority. A pressed control is also under the pointer, so pressed has to
    // be tested before hovered, and disabled overrides them all.
    if (!IsInteractable()) return disabledColor;
    if (IsPressed()) return pressedColor;
    if (IsHovered()) return highlightedColor;
    if (IsSelected()) return selectedColor;
    return normalColor;
}

}  // namespace engine
