/*
 * Registers Image with Graphic as its base and describes its own sprite, fill and decoration
 * settings.
 */
#include "platform/ui/image.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Image, Graphic, "Image");

void Image::Describe(TypeBuilder<Image>& type) {
    // The member type is named imageType here. fillAmount goes through its setter, which clamps
    // 1.5 to 1.
    type.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("shadowSize", &Image::shadowSize)
        .Op("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace engine
