#pragma once

#include <optional>
#include <string_view>

#include "platform/core/engine_module.hpp"

namespace engine {

class Engine;

// Whether the network can be reached. On a real device: a network interface other than
// loopback is up and a default route exists. Headless runs simulate it instead.
class Reachability : public EngineModule {
public:
    static Reachability* Of(Engine& engine);

    // The system is asked at most once a frame.
    bool reachable() const;

    // From now on reachable() answers `reachable` without looking at the system.
    void Simulate(bool reachable) { simulated_ = reachable; }
    // Back to asking the system.
    void UseSystem() { simulated_.reset(); }
    bool simulated() const { return simulated_.has_value(); }

    // The system's answer, whatever is simulated.
    static bool SystemReachable();

    // Whether the text of /proc/net/route (IPv4) or /proc/net/ipv6_route holds a default
    // route that is up, on an interface other than loopback.
    static bool HasDefaultRoute(std::string_view procNetRoute);
    static bool HasDefaultRouteIpv6(std::string_view procNetIpv6Route);

    void OnFrameBegin(Engine&) override { systemAnswer_.reset(); }

private:
    std::optional<bool> simulated_;
    mutable std::optional<bool> systemAnswer_;
};

}  // namespace engine
