#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "services/connectivity_listeners.hpp"

namespace game {

// Watches whether the internet can be reached: probes an address at a fixed interval,
// drops the verdict at once when the platform loses the network, and announces every
// change to NetworkStatus. The verdict is process-wide and outlives the scene.
class ConnectivityMonitor : public engine::Component {
public:
    // The latest verdict.
    static bool pIsConnectedToInternet() { return connected_; }

    bool mHasConnection = false;  // the verdict last announced
    static inline ConnectivityListeners NetworkStatus;
    float _CheckInterval = 2;     // seconds between probes
    std::string m_ConnectionURL;  // the address probed

    void OnStart() override;
    void OnLateFrame() override;

private:
    friend void RegisterServicesTypes();
    static void SetConnected(bool connected) { connected_ = connected; }
    // The registry reads and writes the verdict through these.
    bool connectedValue() const { return connected_; }
    void SetConnectedValue(bool connected) { connected_ = connected; }

    engine::Routine Probe();

    static inline bool connected_ = false;
};

}  // namespace game
