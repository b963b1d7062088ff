// The system's answer to Reachability: a network interface other than loopback is up and
// a default route exists (Linux). The web build asks the browser instead.
#include "platform/device/reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>

#include <string>

#include "platform/core/regular_file.hpp"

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

// The routing tables, bounded; one that cannot be read counts as no route.
std::string ReadAll(const char* file) {
    std::string text, error;
    if (ReadRegularFile(file, 1u << 20, text, error) != FileRead::Read) text.clear();
    return text;
}

}  // namespace

bool Reachability::SystemReachable() {
    return NonLoopbackInterfaceUp() &&
           (HasDefaultRoute(ReadAll("/proc/net/route")) || HasDefaultRouteIpv6(ReadAll("/proc/net/ipv6_route")));
}

}  // namespace engine
