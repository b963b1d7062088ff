#pragma once

#include "platform/core/component.hpp"

namespace game {

// A tap on its object flips the bool parameter "stand" of each animator on the object
// and below, each on its own.
class Stand : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Stand>& type);

    void OnTap() override;
};

}  // namespace game
