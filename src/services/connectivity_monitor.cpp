#include "services/connectivity_monitor.hpp"

#include "platform/core/engine.hpp"
#include "platform/net/web_request.hpp"
#include "services/network_utils.hpp"

namespace game {

void ConnectivityMonitor::OnStart() {
    SetConnected(NetworkUtils::IsNetworkAvailable(engine()));
    engine().log().Info(std::string("Connection Start ") + (connected_ ? "True" : "False"));
    StartRoutine(Probe());
}

engine::Routine ConnectivityMonitor::Probe() {
    for (;;) {
        {
            engine::WebRequest request = engine::WebRequest::Get(engine(), m_ConnectionURL);
            co_await engine::Until(request.completion());
            // An HTTP error status is still a reply: the network works.
            SetConnected(!request.networkError() && NetworkUtils::IsNetworkAvailable(engine()));
        }
        co_await engine::Seconds(_CheckInterval);
    }
}

void ConnectivityMonitor::OnLateFrame() {
    if (connected_ && !NetworkUtils::IsNetworkAvailable(engine())) SetConnected(false);
    if (mHasConnection != connected_) {
        mHasConnection = connected_;
        if (!NetworkStatus.empty()) NetworkStatus.Invoke(connected_);
    }
}

}  // namespace game
