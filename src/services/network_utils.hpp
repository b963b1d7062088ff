#pragma once

namespace engine {
class Engine;
}

namespace game {

// The platform's own answer to "can the internet be reached".
class NetworkUtils {
public:
    NetworkUtils() = delete;

    // True when the platform reports the network reachable; false when it reports it
    // unreachable or has no reachability service.
    static bool IsNetworkAvailable(engine::Engine& engine);
};

}  // namespace game
