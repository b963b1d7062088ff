/*
 * Keeps one process-wide connectivity verdict current. OnStart seeds it from the platform and
 * starts Probe, whose endless loop can set it either way after each request, while OnLateFrame can
 * only lower it. Listeners are told from OnLateFrame alone, so a verdict that flips and returns
 * between two late frames is not announced.
 */
#include "services/connectivity_monitor.hpp"

#include "platform/core/engine.hpp"
#include "platform/net/web_request.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "services/network_utils.hpp"

namespace game {

SPROUT_REGISTER_TYPE(ConnectivityMonitor, engine::Component, "ConnectivityMonitor");

void ConnectivityMonitor::Describe(engine::TypeBuilder<ConnectivityMonitor>& type) {
    type.ReadOnly("pIsConnectedToInternet", &ConnectivityMonitor::connectedValue)
        .Field("mHasConnection", &ConnectivityMonitor::hasConnection)
        .Field("_CheckInterval", &ConnectivityMonitor::checkInterval)
        .Field("m_ConnectionURL", &ConnectivityMonitor::connectionUrl);
}

void ConnectivityMonitor::OnStart() {
    SetConnected(NetworkUtils::IsNetworkAvailable(engine()));
    engine().log().Info(std::string("Connection Start ") + (connected_ ? "True" : "False"));
    StartRoutine(Probe());
}

engine::Routine ConnectivityMonitor::Probe() {
    for (;;) {
        {
            // The inner block destroys the request before the wait, so it is not held through the
            // interval. The pause starts when a request ends: the period is request time plus
            // checkInterval.
            engine::WebRequest request = engine::WebRequest::Get(engine(), connectionUrl);
            co_await engine::Until(request.completion());
            // An HTTP error status is still a reply: the network works.
            SetConnected(!request.networkError() && NetworkUtils::IsNetworkAvailable(engine()));
        }
        co_await engine::Seconds(checkInterval);
    }
}

void ConnectivityMonitor::OnLateFrame() {
    // Raising the verdict again is left to Probe, since a reachable network does not prove that
    // the address answers.
    if (connected_ && !NetworkUtils::IsNetworkAvailable(engine())) SetConnected(false);
    if (hasConnection != connected_) {
        hasConnection = connected_;
        if (!networkStatus.empty()) networkStatus.Invoke(connected_);
    }
}

}  // namespace game
