#include "platform/core/random.hpp"

#include <cmath>
#include <numbers>

namespace engine {

float Random::Unit() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

float Random::value() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777215.0f); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(gen_() % span));
}

// The coordinates are drawn one statement each, last first: the order in which a call's
// arguments are evaluated is the compiler's choice (GCC's last first, Clang's first
// first), and every build must draw the same points from the same seed.
glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        const float y = Unit() * 2 - 1;
        const float x = Unit() * 2 - 1;
        if (x * x + y * y <= 1) return glm::vec2(x, y);
    }
}

glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        const float z = Unit() * 2 - 1;
        const float y = Unit() * 2 - 1;
        const float x = Unit() * 2 - 1;
        const glm::vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1) return p;
    }
}

glm::vec3 Random::OnUnitSphere() {
    for (;;) {
        glm::vec3 p = InsideUnitSphere();
        float len = glm::length(p);
        if (len > 1e-4f) return p / len;
    }
}

glm::quat Random::Rotation() {
    // Shoemake's uniform random unit quaternion.
    float u1 = Unit(), u2 = Unit(), u3 = Unit();
    float a = std::sqrt(1 - u1), b = std::sqrt(u1);
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    return glm::quat(b * std::cos(tau * u3), a * std::sin(tau * u2), a * std::cos(tau * u2),
                     b * std::sin(tau * u3));
}

}  // namespace engine
