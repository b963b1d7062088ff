// The system's answer to Reachability: a network interface other than loopback is up and
// a default route exists (Linux). The web build asks the browser instead.
#include "platform/device/reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <iterator>
#include <string>

namespace engine {

namespace {

bool NonLoopbackInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next)
        up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

std::string ReadAll(const char* file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool Reachability::SystemReachable() {
    return NonLoopbackInterfaceUp() &&
           (HasDefaultRoute(ReadAll("/proc/net/route")) || HasDefaultRouteIpv6(ReadAll("/proc/net/ipv6_route")));
}

}  // namespace engine
