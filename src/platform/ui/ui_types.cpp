/*
 * Fills the engine's shared type registry with the UI component types, so that their members can
 * be reached by name. Each chain starts with a type name and adds data members, a getter and
 * setter pair, action lists or callable operations. A base such as Graphic is registered ahead of
 * the types that name it as their second template argument, and these list only what they add. The
 * function runs straight through and keeps no state of its own.
 */
#include "platform/ui/ui_types.hpp"

#include "platform/scenefile/type_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/fixed_joystick.hpp"
#include "platform/ui/floating_joystick.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/key_events.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace engine {

void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Global();

    // The strings are the names the registry knows, separate from the C++ names: renaming a member
    // leaves scene files readable, while changing a string cuts off files that still use the old
    // one.
    r.Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);

    r.Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // "imageType" stands for the member type, so the two names differ here. fillAmount is
    // registered with a getter and SetFillAmount instead of a member pointer, so a write by name
    // goes through the setter.
    r.Register<Image, Graphic>("Image")
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Op("SetFillAmount", &Image::SetFillAmount);
    // text is given as a plain member, so writing the field by name does not run SetText, which is
    // a separate operation.
    r.Register<Text, Graphic>("Text")
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Op("SetText", &Text::SetText);

    // interactable is listed both as a field and through SetInteractable; Button and Slider name
    // Selectable as their base and do not list either again.
    r.Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("selectedColor", &Selectable::selectedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Op("SetInteractable", &Selectable::SetInteractable);
    r.Register<Button, Selectable>("Button")
        .Actions("onClick", &Button::onClick)
        .Op("Press", &Button::Press);
    // The value is read as written and brought inside the limits at creation, so the
    // order of the fields in a file does not matter.
    r.Register<Slider, Selectable>("Slider")
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction_)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Actions("onValueChanged", &Slider::onValueChanged)
        .Op("SetValue", &Slider::SetValue)
        .Op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

    // ignoreParentGroups is the one field here without a matching setter operation.
    r.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Op("SetAlpha", &CanvasGroup::SetAlpha)
        .Op("SetInteractable", &CanvasGroup::SetInteractable)
        .Op("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);

    // The five lists match the Down, Up, Enter, Exit and Click hooks of UiSystem.
    r.Register<PointerEvents>("PointerEvents")
        .Actions("onPointerDown", &PointerEvents::onPointerDown)
        .Actions("onPointerUp", &PointerEvents::onPointerUp)
        .Actions("onPointerEnter", &PointerEvents::onPointerEnter)
        .Actions("onPointerExit", &PointerEvents::onPointerExit)
        .Actions("onClick", &PointerEvents::onClick);

    r.Register<KeyEvents>("KeyEvents").Field("key", &KeyEvents::key).Actions("onKeyDown", &KeyEvents::onKeyDown);

    r.Register<Joystick>("Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("snapX", &Joystick::snapX)
        .Field("snapY", &Joystick::snapY)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Op("Release", &Joystick::Release);
    // The two concrete joysticks add no names of their own, but each needs its registration for
    // its type name to be known; the tuning fields sit with Joystick.
    r.Register<FixedJoystick, Joystick>("FixedJoystick");
    r.Register<FloatingJoystick, Joystick>("FloatingJoystick");
}

}  // namespace engine
