#include "platform/device/reachability.hpp"

#include <sstream>
#include <string>

#include "platform/core/engine.hpp"

namespace engine {

namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

bool ParseHex(const std::string& text, unsigned long& out) {
    try {
        std::size_t used = 0;
        out = std::stoul(text, &used, 16);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

Reachability* Reachability::Of(Engine& engine) { return engine.module<Reachability>(); }

bool Reachability::reachable() const {
    if (simulated_) return *simulated_;
    if (!systemAnswer_) systemAnswer_ = SystemReachable();
    return *systemAnswer_;
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
// The default route has destination and mask 00000000.
bool Reachability::HasDefaultRoute(std::string_view procNetRoute) {
    std::istringstream lines{std::string(procNetRoute)};
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refs, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refs >> use >> metric >> mask)) continue;
        unsigned long f = 0;
        if (iface != "lo" && destination == "00000000" && mask == "00000000" && ParseHex(flags, f) && (f & kRouteUp))
            return true;
    }
    return false;
}

// Destination, prefix length, source, source prefix, next hop, metric, refs, use, flags,
// interface; the default route has a destination of 32 zeros and prefix length 00.
bool Reachability::HasDefaultRouteIpv6(std::string_view procNetIpv6Route) {
    std::istringstream lines{std::string(procNetIpv6Route)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >> flags >>
              iface))
            continue;
        unsigned long f = 0;
        if (destination == std::string(32, '0') && prefix == "00" && iface != "lo" && ParseHex(flags, f) &&
            (f & kRouteUp) && !(f & kRouteReject))
            return true;
    }
    return false;
}

}  // namespace engine
