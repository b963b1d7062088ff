/*
 * Starts requests through the engine's WebRequests module and turns the ways a request can end
 * into a WebResult. Without the module, or for an empty handle, the state is finished as a failure
 * before the caller sees it, so callers read the outcome in one way.
 */
#include "platform/net/web_request.hpp"

#include "platform/core/engine.hpp"
#include "platform/net/web_requests.hpp"

namespace engine {

namespace {

WebRequest Unavailable(std::string url, std::string method) {
    auto state = std::make_shared<WebRequest::State>();
    state->url = std::move(url);
    state->method = std::move(method);
    state->FinishFailure(WebFailure::Other, "web requests are not available (no WebRequests module)");
    return WebRequest(std::move(state));
}

}  // namespace

void WebRequest::State::FinishReply(long status, std::string body) {
    WebResult r;
    // A 404 becomes HttpError and a 302 Success; the body is kept either way.
    r.outcome = status >= 400 ? WebOutcome::HttpError : WebOutcome::Success;
    r.status = status;
    r.body = std::move(body);
    Finish(std::move(r));
}

void WebRequest::State::FinishFailure(WebFailure failure, std::string error) {
    WebResult r;
    r.outcome = WebOutcome::NetworkError;
    r.failure = failure;
    r.error = std::move(error);
    Finish(std::move(r));
}

// Even an empty handle owns a state, so the accessors have something to read.
WebRequest::WebRequest() : state_(std::make_shared<State>()) { state_->FinishFailure(WebFailure::Other, "no request was made"); }

WebRequest WebRequest::Get(Engine& engine, std::string url) {
    if (WebRequests* web = WebRequests::Of(engine)) return web->Get(std::move(url));
    return Unavailable(std::move(url), "GET");
}

WebRequest WebRequest::Post(Engine& engine, std::string url, std::string body, std::string contentType) {
    if (WebRequests* web = WebRequests::Of(engine)) return web->Post(std::move(url), std::move(body), std::move(contentType));
    return Unavailable(std::move(url), "POST");
}

}  // namespace engine
