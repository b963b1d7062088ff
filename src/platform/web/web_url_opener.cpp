// UrlOpener in a browser: the address opens in a new tab through window.open, with no
// access back to the game's page (noopener). A browser may block a tab that no tap or
// key asked for, and with noopener it cannot tell the page whether it did. There is no
// opener program, so nothing is left to collect.
#include "platform/device/url_opener.hpp"

#include <emscripten.h>

#include <string>

#include "platform/core/log.hpp"

namespace engine {

namespace {

// 1: handed to the browser; -1: no window (node).
EM_JS(int, sprout_open_url, (const char* url), {
    if (typeof window === "undefined" || typeof window.open !== "function") return -1;
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
});

}  // namespace

std::string UrlOpener::Command() { return "window.open"; }

UrlOpener::~UrlOpener() = default;

bool UrlOpener::Launch(const std::string& address) {
    if (sprout_open_url(address.c_str()) < 0) {
        log_->Error("could not open '" + address + "': this runtime has no browser window");
        return false;
    }
    return true;
}

void UrlOpener::Reap() {}

bool UrlOpener::WaitAll(double) { return true; }

}  // namespace engine
