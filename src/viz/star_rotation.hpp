#pragma once

#include "platform/core/component.hpp"

namespace game {

// Spins its object about its own z axis.
class StarRotation : public engine::Component {
public:
    float speed = 50;  // degrees per second of scaled time

    static void Describe(engine::TypeBuilder<StarRotation>& type);

    void OnFrame() override;
};

}  // namespace game
