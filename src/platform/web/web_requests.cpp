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

struct Transfer {
    std::shared_ptr<WebRequest::State> state;
    int id = 0;
};

}  // namespace

struct WebRequests::Impl {
    std::vector<Transfer> transfers;
};

WebRequests::WebRequests() : impl_(std::make_unique<Impl>()) {}

WebRequests::~WebRequests() {
    for (auto& t : impl_->transfers) sprout_fetch_release(t.id);
}

std::size_t WebRequests::inFlight() const { return impl_->transfers.size(); }

bool WebRequests::SplitAddress(const std::string& url, std::string& scheme, std::string& host, std::string&) {
    const std::string parts = TakeString(sprout_url_parts(url.c_str()));
    const auto newline = parts.find('\n');
    if (newline == std::string::npos) return false;
    scheme = parts.substr(0, newline);
    if (!scheme.empty() && scheme.back() == ':') scheme.pop_back();
    host = parts.substr(newline + 1);
    return true;
}

void WebRequests::Begin(std::shared_ptr<WebRequest::State> state) {
    const int timeoutMs = static_cast<int>(std::max(1L, std::lround(timeoutSeconds_ * 1000)));
    const int maxBytes = static_cast<int>(std::min<std::size_t>(maxReply_, 0x7fffffff));
    const int id = sprout_fetch_start(state->url.c_str(), state->method.c_str(), state->requestBody.data(),
                                      static_cast<int>(state->requestBody.size()), state->contentType.c_str(),
                                      timeoutMs, maxBytes);
    if (id < 0) {
        state->FinishFailure(WebFailure::Other, "web requests need the browser's fetch, which this runtime lacks");
        return;
    }
    impl_->transfers.push_back({std::move(state), id});
}

void WebRequests::Poll() {
    for (auto& t : impl_->transfers) {
        if (t.state->abortRequested) {
            t.state->FinishFailure(WebFailure::Aborted, "the request was aborted");
        } else if (t.state.use_count() == 1) {
            // nobody holds it any more: given up
        } else {
            const int s = sprout_fetch_state(t.id);
            if (s == 0) continue;
            if (s == 1) {
                std::string body(static_cast<std::size_t>(sprout_fetch_body_length(t.id)), '\0');
                if (!body.empty()) sprout_fetch_body(t.id, body.data());
                t.state->FinishReply(sprout_fetch_status(t.id), std::move(body));
            } else {
                const std::string error = TakeString(sprout_fetch_error(t.id));
                t.state->FinishFailure(s == 3 ? WebFailure::Timeout : WebFailure::Connect, error);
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
        t.state->FinishFailure(WebFailure::Aborted, "the engine shut down");
        sprout_fetch_release(t.id);
    }
    impl_->transfers.clear();
}

}  // namespace engine
