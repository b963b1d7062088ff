// What UrlOpener does the same natively and in a browser: which addresses it opens, and
// what an offline run does instead.
#include "platform/device/url_opener.hpp"

#include <string>

#include "platform/core/log.hpp"

namespace engine {

bool UrlOpener::Open(std::string_view url) {
    std::string problem;
    if (!IsWebUrl(url, &problem)) {
        log_->Error("not opening '" + std::string(url) + "': " + problem);
        return false;
    }
    const std::string address(url);
    if (recordOnly_) {
        log_->Info("web opener not started (an offline run): it would open " + address);
        recorded_.push_back(address);
        return true;
    }
    return Launch(address);
}

}  // namespace engine
