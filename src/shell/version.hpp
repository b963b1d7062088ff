#pragma once

#include "platform/core/component.hpp"

namespace game {

// Shows "Version: " and the application's version in the text on its own object.
class Version : public engine::Component {
public:
    void OnStart() override;
};

}  // namespace game
