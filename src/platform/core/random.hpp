#pragma once

#include <cstdint>
#include <random>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The engine's one seedable generator; the same seed gives the same sequence.
class Random {
public:
    explicit Random(std::uint32_t seed = 0) { Seed(seed); }
    void Seed(std::uint32_t seed) { gen_.seed(seed); }

    float value();                          // [0, 1]
    float Range(float min, float max);      // [min, max]
    int Range(int min, int maxExclusive);   // [min, maxExclusive); min when the range is empty
    glm::vec2 InsideUnitCircle();
    glm::vec3 InsideUnitSphere();
    glm::vec3 OnUnitSphere();
    glm::quat Rotation();                   // uniformly distributed

private:
    float Unit();  // [0, 1)
    std::mt19937 gen_;
};

}  // namespace engine
