/*
 * Exposes the fields of Light to the type system; its `type` field goes by the name "lightType"
 * there.
 */
#include "platform/media/light.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Light, Component, "Light");

void Light::Describe(TypeBuilder<Light>& type) {
    type.Field("lightType", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range);
}

}  // namespace engine
