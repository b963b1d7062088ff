#include "platform/net/web_request.hpp"

#include "platform/core/engine.hpp"
#include "platform/net/web_requests.hpp"

namespace engine {

namespace {

WebRequest Unavailable(std::string url, std::string method) {
    auto state = std::make_shared<WebRequest::State>();
    state->url = std::move(url);
    state->method = std::move(method);
    WebResult r;
    r.outcome = WebOutcome::NetworkError;
    r.failure = WebFailure::Other;
    r.error = "web requests are not available (no WebRequests module)";
    state->Finish(std::move(r));
    return WebRequest(std::move(state));
}

}  // namespace

WebRequest::WebRequest() : state_(std::make_shared<State>()) {
    WebResult r;
    r.outcome = WebOutcome::NetworkError;
    r.failure = WebFailure::Other;
    r.error = "no request was made";
    state_->Finish(std::move(r));
}

WebRequest WebRequest::Get(Engine& engine, std::string url) {
    if (WebRequests* web = WebRequests::Of(engine)) return web->Get(std::move(url));
    return Unavailable(std::move(url), "GET");
}

WebRequest WebRequest::Post(Engine& engine, std::string url, std::string body, std::string contentType) {
    if (WebRequests* web = WebRequests::Of(engine)) return web->Post(std::move(url), std::move(body), std::move(contentType));
    return Unavailable(std::move(url), "POST");
}

}  // namespace engine
