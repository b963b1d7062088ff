#include "platform/ui/selectable.hpp"

#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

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

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

Color Selectable::TintColor() const {
    if (transition != SelectableTransition::ColorTint) return Color{};
    if (!IsInteractable()) return disabledColor;
    if (IsPressed()) return pressedColor;
    if (IsHovered()) return highlightedColor;
    if (IsSelected()) return selectedColor;
    return normalColor;
}

}  // namespace engine
