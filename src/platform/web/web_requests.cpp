// WebRequests in a browser: the fetch API, polled once a frame like the native
// transfers. What the browser does differently (docs/web.md): it always follows
// redirects (the result is the last reply, never a redirect status), applies CORS (a
// reply another site does not allow reads as a network error, with no status), uses the
// browser's proxy and cookies, and cannot tell a failed name look-up from a refused
// connection (both are Connect). Offline runs keep requests on this machine as natively.
// Under node (the headless program) there is no fetch: requests end as network errors.
#include "platform/net/web_requests.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/net/loopback_host.hpp"

namespace engine {

namespace {

// The page keeps each transfer in Module.sproutFetches[id]: {state, status, body, error}
// with state 0 while running, 1 with a reply, 2 failed (3: timed out).
EM_JS(int, sprout_fetch_start,
      (const char* url, const char* method, const char* body, int bodyLength, const char* contentType,
       int timeoutMs, int maxBytes),
      {
          if (typeof fetch !== "function") return -1;
          if (!Module.sproutFetches) {
              Module.sproutFetches = {};
              Module.sproutNextFetch = 1;
          }
          const id = Module.sproutNextFetch++;
          const entry = {state : 0, status : 0, body : null, error : ""};
          Module.sproutFetches[id] = entry;
          const controller = new AbortController();
          entry.controller = controller;
          const timer = setTimeout(function() {
              entry.timedOut = true;
              controller.abort();
          }, timeoutMs);
          const init = {method : UTF8ToString(method), signal : controller.signal, redirect : "follow"};
          if (init.method === "POST") {
              init.body = HEAPU8.slice(body, body + bodyLength);
              const type = UTF8ToString(contentType);
              if (type) init.headers = {"Content-Type" : type};
          }
          fetch(UTF8ToString(url), init)
              .then(function(reply) {
                  entry.status = reply.status;
                  return reply.arrayBuffer();
              })
              .then(function(bytes) {
                  clearTimeout(timer);
                  if (bytes.byteLength > maxBytes) {
                      entry.state = 2;
                      entry.error = "the reply is larger than " + maxBytes + " bytes";
                      return;
                  }
                  entry.body = new Uint8Array(bytes);
                  entry.state = 1;
              })
              .catch(function(e) {
                  clearTimeout(timer);
                  entry.state = entry.timedOut ? 3 : 2;
                  entry.error = entry.timedOut ? "timed out" : String(e && e.message ? e.message : e);
              });
          return id;
      });

EM_JS(int, sprout_fetch_state, (int id), { return Module.sproutFetches[id].state; });
EM_JS(int, sprout_fetch_status, (int id), { return Module.sproutFetches[id].status; });
EM_JS(int, sprout_fetch_body_length, (int id), {
    const b = Module.sproutFetches[id].body;
    return b ? b.length : 0;
});
EM_JS(void, sprout_fetch_body, (int id, char* out), {
    const b = Module.sproutFetches[id].body;
    if (b) HEAPU8.set(b, out);
});
EM_JS(char*, sprout_fetch_error, (int id), {
    const text = Module.sproutFetches[id].error || "";
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
EM_JS(void, sprout_fetch_release, (int id), {
    const entry = Module.sproutFetches[id];
    if (!entry) return;
    if (entry.state === 0) entry.controller.abort();
    delete Module.sproutFetches[id];
});
// The scheme ("http:") and host of an address, or an empty scheme when it is not one.
EM_JS(char*, sprout_url_parts, (const char* url), {
    let text = "";
    try {
        const u = new URL(UTF8ToString(url));
        text = u.protocol + "\n" + u.hostname;
    } catch (e) {
        text = "";
    }
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

std::string TakeString(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

WebResult Failure(WebFailure failure, std::string error) {
    WebResult r;
    r.outcome = WebOutcome::NetworkError;
    r.failure = failure;
    r.error = std::move(error);
    return r;
}

struct Transfer {
    std::shared_ptr<WebRequest::State> state;
    int id = 0;
};

}  // namespace

struct WebRequests::Impl {
    bool allowRemote = false;
    float timeoutSeconds = 10;
    std::size_t maxReply = 16u << 20;
    std::vector<Transfer> transfers;
};

WebRequests::WebRequests() : impl_(std::make_unique<Impl>()) {}

WebRequests::~WebRequests() {
    for (auto& t : impl_->transfers) sprout_fetch_release(t.id);
}

WebRequests* WebRequests::Of(Engine& engine) { return engine.module<WebRequests>(); }

void WebRequests::AllowRemote(bool allow) { impl_->allowRemote = allow; }
bool WebRequests::remoteAllowed() const { return impl_->allowRemote; }

bool WebRequests::SetTimeout(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return false;
    impl_->timeoutSeconds = seconds;
    return true;
}
float WebRequests::timeout() const { return impl_->timeoutSeconds; }
void WebRequests::SetMaxReplyBytes(std::size_t bytes) { impl_->maxReply = bytes; }

std::size_t WebRequests::inFlight() const { return impl_->transfers.size(); }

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

WebRequest WebRequests::Start(std::shared_ptr<WebRequest::State> state) {
    WebRequest request(state);
    const std::string parts = TakeString(sprout_url_parts(state->url.c_str()));
    const auto newline = parts.find('\n');
    if (newline == std::string::npos) {
        state->Finish(Failure(WebFailure::BadAddress, "'" + state->url + "' is not a valid address"));
        return request;
    }
    const std::string scheme = parts.substr(0, newline), host = parts.substr(newline + 1);
    if (scheme != "http:" && scheme != "https:") {
        state->Finish(Failure(WebFailure::BadAddress, "'" + state->url + "': only http and https addresses are fetched"));
        return request;
    }
    if (!impl_->allowRemote && !IsLoopbackHost(host)) {
        state->Finish(
            Failure(WebFailure::Offline, "offline: '" + host + "' is not this machine, and requests beyond it are off"));
        return request;
    }
    const int timeoutMs = static_cast<int>(std::max(1L, std::lround(impl_->timeoutSeconds * 1000)));
    const int maxBytes = static_cast<int>(std::min<std::size_t>(impl_->maxReply, 0x7fffffff));
    const int id = sprout_fetch_start(state->url.c_str(), state->method.c_str(), state->requestBody.data(),
                                      static_cast<int>(state->requestBody.size()), state->contentType.c_str(),
                                      timeoutMs, maxBytes);
    if (id < 0) {
        state->Finish(Failure(WebFailure::Other, "web requests need the browser's fetch, which this runtime lacks"));
        return request;
    }
    impl_->transfers.push_back({state, id});
    return request;
}

void WebRequests::Poll() {
    for (auto& t : impl_->transfers) {
        if (t.state->abortRequested) {
            t.state->Finish(Failure(WebFailure::Aborted, "the request was aborted"));
        } else if (t.state.use_count() == 1) {
            // nobody holds it any more: given up
        } else {
            const int s = sprout_fetch_state(t.id);
            if (s == 0) continue;
            if (s == 1) {
                WebResult r;
                r.status = sprout_fetch_status(t.id);
                r.outcome = r.status >= 400 ? WebOutcome::HttpError : WebOutcome::Success;
                r.body.resize(static_cast<std::size_t>(sprout_fetch_body_length(t.id)));
                if (!r.body.empty()) sprout_fetch_body(t.id, r.body.data());
                t.state->Finish(std::move(r));
            } else {
                const std::string error = TakeString(sprout_fetch_error(t.id));
                t.state->Finish(Failure(s == 3 ? WebFailure::Timeout : WebFailure::Connect, error));
            }
        }
        sprout_fetch_release(t.id);
        t.id = 0;
    }
    std::erase_if(impl_->transfers, [](const Transfer& t) { return t.id == 0; });
}

// The browser cannot block: waiting is polling.
void WebRequests::Wait(int) { Poll(); }

void WebRequests::OnShutdown(Engine&) {
    for (auto& t : impl_->transfers) {
        t.state->Finish(Failure(WebFailure::Aborted, "the engine shut down"));
        sprout_fetch_release(t.id);
    }
    impl_->transfers.clear();
}

}  // namespace engine
