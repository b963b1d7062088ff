#pragma once

#include "platform/core/component.hpp"

namespace game {

// Reports the start of the adventure's level: a log line and the analytics event, named
// after the running scene.
class TPPAnalytics : public engine::Component {
public:
    void SendAnalytics();

    static void Describe(engine::TypeBuilder<TPPAnalytics>& type);

    void OnStart() override { SendAnalytics(); }
};

}  // namespace game
