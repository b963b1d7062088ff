/*
 * Registers two handlers by name in global tables: one finds the screen point where a click on a
 * UI object lands, the other holds or releases an on-screen stick. Both leave `problem` untouched
 * for an object they don't handle, and fill it in when the object is theirs but can't be used.
 */
#include "app/ui_script_targets.hpp"

#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/input/screen_point.hpp"
#include "platform/input/stick_drivers.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {

namespace {

std::optional<engine::Vec2> UiElementCentre(engine::Engine& engine, engine::GameObject& object, std::string& problem) {
    // These two exits give no reason, unlike the refusals below: the object is simply not a UI
    // element, or no UI system runs.
    if (!object.rect) return std::nullopt;
    engine::UiSystem* ui = engine::UiSystem::Of(engine);
    if (!ui) return std::nullopt;
    std::optional<engine::UiRect> rect = ui->layout().ScreenRect(engine, object);
    if (!rect) {
        problem = "the UI element is not inside a canvas, so it has no place on the screen";
        return std::nullopt;
    }
    engine::Vec2 centre = rect->centre();
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", static_cast<double>(centre.x), static_cast<double>(centre.y));
    // A player's tap there reaches the topmost raycast target: the element or something
    // inside it. Anything else, the panel the element lies on included, takes the tap
    // instead, and the element never hears of it.
    engine::GameObject* hit = ui->Raycast(centre);
    if (!hit) {
        problem = std::string("nothing at the element's centre ") + where +
                  " takes the pointer (it needs a raycast-target graphic: an Image, or a Text with raycastTarget)";
        return std::nullopt;
    }
    const engine::Transform& h = hit->transform();
    const engine::Transform& e = object.transform();
    // The hit may be the element itself, so this relies on IsChildOf counting an object as its own
    // child. If the hit is an ancestor, such as the panel under a label, the element takes no
    // pointer; any other hit, such as a popup, covers it.
    if (!h.IsChildOf(e)) {
        problem = e.IsChildOf(h) ? "a tap at its centre " + std::string(where) + " reaches '" + hit->path() +
                                       "', which it lies on: the element itself takes no pointer (it needs a "
                                       "raycast-target graphic)"
                                 : "the element is covered at its centre " + std::string(where) + " by '" +
                                       hit->path() + "'";
        return std::nullopt;
    }
    return centre;
}

bool HoldJoystick(engine::Engine&, engine::GameObject& object, std::optional<engine::Vec2> deflection,
                  std::string& problem) {
    auto* stick = object.GetComponent<engine::Joystick>();
    // False means only that there is no stick here; an inactive one returns true with `problem`
    // set.
    if (!stick) return false;
    if (!stick->isActiveAndEnabled()) {
        problem = "the stick is not active";
        return true;
    }
    // A deflection of (0, 0) still holds the stick; only an absent one lets go.
    if (deflection) stick->Hold(*deflection);
    else stick->Release();
    return true;
}

}  // namespace

void AddUiScriptTargets() {
    engine::ScreenPointResolvers::Global().Add("ui", UiElementCentre);
    engine::StickDrivers::Global().Add("joystick", HoldJoystick);
}

}  // namespace app
