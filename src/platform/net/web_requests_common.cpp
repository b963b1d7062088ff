// The half of WebRequests that both backends share (libcurl natively, fetch in a
// browser): making requests, the settings, and which addresses a request may go to.
#include "platform/net/web_requests.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/net/loopback_host.hpp"

namespace engine {

// Goes through the engine's own module lookup, so the module handed back is the one whose settings
// and transfers every caller shares.
WebRequests* WebRequests::Of(Engine& engine) { return engine.module<WebRequests>(); }

// Start reads this flag anew for each request, so it has to be set before the Get or Post it is
// meant for.
void WebRequests::AllowRemote(bool allow) { allowRemote_ = allow; }
bool WebRequests::remoteAllowed() const { return allowRemote_; }

bool WebRequests::SetTimeout(float seconds) {
    // The finite test catches NaN, which would slip past `<= 0` because every comparison with NaN
    // is false. A refused value leaves the setting alone: after SetTimeout(0) a timeout of 10 is
    // still 10.
    if (!std::isfinite(seconds) || seconds <= 0) return false;
    timeoutSeconds_ = seconds;
    return true;
}
float WebRequests::timeout() const { return timeoutSeconds_; }
void WebRequests::SetMaxReplyBytes(std::size_t bytes) { maxReply_ = bytes; }

WebRequest WebRequests::Get(std::string url) {
    auto state = std::make_shared<WebRequest::State>();
    state->url = std::move(url);
    state->method = "GET";
    return Start(std::move(state));
}

WebRequest WebRequests::Post(std::string url, std::string body, std::string contentType) {
    auto state = std::make_shared<WebRequest::State>();
    state->url = std::move(url);
    state->method = "POST";
    state->requestBody = std::move(body);
    state->contentType = std::move(contentType);
    return Start(std::move(state));
}

// Checked before anything touches the network.
WebRequest WebRequests::Start(std::shared_ptr<WebRequest::State> state) {
    // The handle is made first because it shares the state, which the last branch moves away.
    // Every failure branch finishes that same state, so the caller always gets a request back,
    // perhaps one that has already ended.
    WebRequest request(state);
    std::string scheme, host, problem;
    // The order matters, as SplitAddress fills the scheme and host that the later tests read. An
    // ftp address ends as BadAddress even on a loopback host, while an https address on another
    // host gets as far as the Offline test.
    if (!SplitAddress(state->url, scheme, host, problem))
        state->FinishFailure(WebFailure::BadAddress,
                             "'" + state->url + "' is not a valid address" + (problem.empty() ? "" : ": " + problem));
    else if (scheme != "http" && scheme != "https")
        state->FinishFailure(WebFailure::BadAddress, "'" + state->url + "': only http and https addresses are fetched");
    else if (!allowRemote_ && !IsLoopbackHost(host))
        state->FinishFailure(WebFailure::Offline,
                             "offline: '" + host + "' is not this machine, and requests beyond it are off");
    else
        Begin(std::move(state));
    return request;
}

}  // namespace engine
