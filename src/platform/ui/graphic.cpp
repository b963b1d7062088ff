/*
 * Describes the colour and raycast flag that drawable components such as Image and Text share.
 */
#include "platform/ui/graphic.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Graphic, Component, "Graphic");

void Graphic::Describe(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
