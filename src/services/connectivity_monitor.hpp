#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "services/connectivity_listeners.hpp"

namespace game {

// Watches whether the internet can be reached: probes an address at a fixed interval,
// drops the verdict at once when the platform loses the network, and announces every
// change to networkStatus. The verdict is process-wide and outlives the scene.
class ConnectivityMonitor : public engine::Component {
public:
    // The latest verdict.
    static bool IsConnectedToInternet() { return connected_; }

    bool hasConnection = false;  // the verdict last announced
    static inline ConnectivityListeners networkStatus;
    float checkInterval = 2;     // seconds between probes
    std::string connectionUrl;   // the address probed

    static void Describe(engine::TypeBuilder<ConnectivityMonitor>& type);

    void OnStart() override;
    void OnLateFrame() override;

private:
    static void SetConnected(bool connected) { connected_ = connected; }
    // Dumps read the verdict through this; scene files cannot set it.
    bool connectedValue() const { return connected_; }

    engine::Routine Probe();

    static inline bool connected_ = false;
};

}  // namespace game
