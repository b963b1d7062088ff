#pragma once

#include <array>
#include <span>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

enum class LightType { Directional, Point };

inline std::span<const char* const> EnumNames(LightType) {
    static constexpr std::array<const char*, 2> names{"Directional", "Point"};
    return names;
}

// A light: directional lights shine along their object's forward axis; point lights
// shine from its position and fade out at `range`.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color;
    float intensity = 1;
    float range = 10;

    static void Describe(TypeBuilder<Light>& type);

};

}  // namespace engine
