// Reachability in a browser: navigator.onLine, which says whether the browser has a
// network at all (not whether a given site answers). Under node, which has no navigator
// before version 21, the network counts as there.
#include "platform/device/reachability.hpp"

#include <emscripten.h>

namespace engine {

namespace {

EM_JS(int, sprout_on_line, (), {
    if (typeof navigator === "undefined" || typeof navigator.onLine !== "boolean") return 1;
    return navigator.onLine ? 1 : 0;
});

}  // namespace

bool Reachability::SystemReachable() { return sprout_on_line() != 0; }

}  // namespace engine
