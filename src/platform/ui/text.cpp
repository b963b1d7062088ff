/*
 * Registers Text with Graphic as its base and describes the string, its font and layout settings,
 * and its outline and shadow. SetText is offered as an operation too, so the string can be
 * replaced by name.
 */
#include "platform/ui/text.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Text, Graphic, "Text");

void Text::Describe(TypeBuilder<Text>& type) {
    type.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Op("SetText", &Text::SetText);
}

}  // namespace engine
