/*
 * Enters ConnectivityMonitor in the global type registry, tying each name to a member of the
 * class.
 */
#include "services/services_types.hpp"

#include "platform/scenefile/type_registry.hpp"
#include "services/connectivity_monitor.hpp"

namespace game {

void RegisterServicesTypes() {
    auto& registry = engine::TypeRegistry::Global();
    // A name that is already registered, by this function or elsewhere, ends the call before the
    // chain below.
    if (registry.Find("ConnectivityMonitor")) return;
    registry.Register<ConnectivityMonitor>("ConnectivityMonitor")
        .Property("pIsConnectedToInternet", &ConnectivityMonitor::connectedValue,
                  &ConnectivityMonitor::SetConnectedValue)
        .Field("mHasConnection", &ConnectivityMonitor::mHasConnection)
        .Field("_CheckInterval", &ConnectivityMonitor::_CheckInterval)
        .Field("m_ConnectionURL", &ConnectivityMonitor::m_ConnectionURL);
}

}  // namespace game
