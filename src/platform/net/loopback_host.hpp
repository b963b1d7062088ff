#pragma once

#include <string_view>

namespace engine {

// Whether a URL's host names this machine: "localhost", an IPv4 address in 127.0.0.0/8
// written as four decimal numbers, or the IPv6 address ::1 (bracketed or not, also as
// ::ffff:127.x.y.z). Letter case and one trailing dot do not matter. Everything else,
// other spellings of loopback addresses included, is not.
bool IsLoopbackHost(std::string_view host);

}  // namespace engine
