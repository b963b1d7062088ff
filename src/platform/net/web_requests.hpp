#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/engine_module.hpp"
#include "platform/net/web_request.hpp"

namespace engine {

class Engine;

// Runs the engine's web requests on libcurl's multi interface (in a browser, on fetch:
// platform/web/web_requests.cpp), on the main thread: each
// frame begins by moving every transfer on as far as it goes without waiting, and the
// requests that ended complete, so routines waiting for them resume in the same frame.
//
// Offline by default: until AllowRemote(true) (the --online option), a request for any
// host but a loopback one (see IsLoopbackHost) fails at once as a network error, before
// anything is sent or looked up; connections are also checked to go to a loopback
// address, proxies are not used, and redirects are not followed (the redirect reply is
// the result). Online, up to 10 redirects between http and https addresses are followed.
// Only http and https addresses are fetched.
class WebRequests : public EngineModule {
public:
    WebRequests();
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    static WebRequests* Of(Engine& engine);

    WebRequest Get(std::string url);
    WebRequest Post(std::string url, std::string body, std::string contentType = "application/json");

    void AllowRemote(bool allow);
    bool remoteAllowed() const;
    // The longest a request may take, connecting included; 10 s unless set. Refuses
    // values that are not positive and finite.
    bool SetTimeout(float seconds);
    float timeout() const;
    // Replies longer than this end as a network error; 16 MiB unless set.
    void SetMaxReplyBytes(std::size_t bytes);

    // Moves transfers on and completes those that ended; never blocks.
    void Poll();
    // Blocks up to `milliseconds` until a transfer has something to do (for runners and
    // tests that would otherwise spin); then Poll.
    void Wait(int milliseconds);
    std::size_t inFlight() const;

    void OnFrameBegin(Engine&) override { Poll(); }
    void OnShutdown(Engine&) override;  // gives up every transfer

private:
    struct Impl;
    // Checks the address (web_requests_common.cpp), then hands the request to Begin.
    WebRequest Start(std::shared_ptr<WebRequest::State> state);
    // The backend's part: starts the transfer of a request whose address was admitted.
    void Begin(std::shared_ptr<WebRequest::State> state);
    // The backend's address parser: the scheme (lower case, without ':') and the host;
    // false, with the parser's reason when it gives one, for what is not an address.
    static bool SplitAddress(const std::string& url, std::string& scheme, std::string& host, std::string& problem);

    std::unique_ptr<Impl> impl_;
    bool allowRemote_ = false;
    float timeoutSeconds_ = 10;
    std::size_t maxReply_ = 16u << 20;
};

}  // namespace engine
