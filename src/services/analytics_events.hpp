#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// Usage reports the game sends to the engine's analytics service.
class AnalyticsEvents {
public:
    AnalyticsEvents() = delete;

    // The service's level-start event with one parameter, "level_name". An engine
    // without an analytics service sends nothing.
    static void SendLevelStart(engine::Engine& engine, const std::string& levelName);
};

}  // namespace game
