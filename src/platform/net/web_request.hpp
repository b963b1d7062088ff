#pragma once

#include <memory>
#include <string>

#include "platform/core/routine.hpp"

namespace engine {

class Engine;

enum class WebOutcome { Pending, Success, NetworkError, HttpError };

// What kind of network-level failure ended a request.
enum class WebFailure {
    None,
    Offline,     // beyond loopback while requests are kept on this machine
    BadAddress,  // not an http or https address
    NameLookup,  // the host name did not resolve
    Connect,     // no connection (refused, unreachable)
    Timeout,
    Aborted,     // given up by the game or at shutdown
    Other,       // anything else curl reports (broken reply, reply too large, ...)
};

struct WebResult {
    WebOutcome outcome = WebOutcome::Pending;
    WebFailure failure = WebFailure::None;
    long status = 0;     // the HTTP status of the reply; 0 when no reply came
    std::string error;   // for a network failure: what went wrong
    std::string body;    // the reply's body (also for HTTP error statuses)
};

// A web request in flight or finished. Copies share the request. A routine waits for it
// with `co_await Until(request.completion())`. When the last copy goes away before the
// request finished, the transfer is given up.
//
// Success: a reply with a status below 400. HTTP error: a reply with status 400 or above.
// Network error: no reply (see WebFailure).
class WebRequest {
public:
    // Through the engine's WebRequests module; without one the request fails at once.
    static WebRequest Get(Engine& engine, std::string url);
    static WebRequest Post(Engine& engine, std::string url, std::string body,
                           std::string contentType = "application/json");

    // An empty request has already failed.
    WebRequest();

    const std::string& url() const { return state_->url; }
    const std::string& method() const { return state_->method; }
    const Completion& completion() const { return state_->completion; }
    bool done() const { return state_->completion.done(); }

    const WebResult& result() const { return state_->result; }
    WebOutcome outcome() const { return state_->result.outcome; }
    bool succeeded() const { return outcome() == WebOutcome::Success; }
    bool networkError() const { return outcome() == WebOutcome::NetworkError; }
    bool httpError() const { return outcome() == WebOutcome::HttpError; }
    long status() const { return state_->result.status; }
    const std::string& body() const { return state_->result.body; }
    const std::string& error() const { return state_->result.error; }

    // Gives the request up; it ends as a network error at the next poll.
    void Abort() { state_->abortRequested = true; }

    // Shared between the handles and the module that runs the transfer.
    struct State {
        std::string url;
        std::string method = "GET";
        std::string requestBody;
        std::string contentType;
        Completion completion;
        WebResult result;
        bool abortRequested = false;

        void Finish(WebResult r) {
            result = std::move(r);
            completion.Complete();
        }
        // A reply came: a success below status 400, an HTTP error from it.
        void FinishReply(long status, std::string body);
        // No reply: a network error of the given kind.
        void FinishFailure(WebFailure failure, std::string error);
    };
    explicit WebRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
