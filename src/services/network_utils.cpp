/*
 * Asks the engine's reachability service afresh on each call and keeps no result; a missing
 * service counts as no network.
 */
#include "services/network_utils.hpp"

#include "platform/core/engine.hpp"
#include "platform/device/reachability.hpp"

namespace game {

bool NetworkUtils::IsNetworkAvailable(engine::Engine& engine) {
    const engine::Reachability* reachability = engine::Reachability::Of(engine);
    return reachability && reachability->reachable();
}

}  // namespace game
