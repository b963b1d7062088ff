#include "platform/net/web_requests.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/net/loopback_host.hpp"

namespace engine {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebResult Failure(WebFailure failure, std::string error) {
    WebResult r;
    r.outcome = WebOutcome::NetworkError;
    r.failure = failure;
    r.error = std::move(error);
    return r;
}

WebFailure Classify(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return WebFailure::NameLookup;
        case CURLE_COULDNT_CONNECT: return WebFailure::Connect;
        case CURLE_OPERATION_TIMEDOUT: return WebFailure::Timeout;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return WebFailure::BadAddress;
        default: return WebFailure::Other;
    }
}

bool IsLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Offline, a connection may only go to this machine, whatever the name resolved to.
curl_socket_t OpenLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    if (!IsLoopbackAddress(&address->addr)) return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::shared_ptr<WebRequest::State> state;
    std::string reply;
    std::size_t maxReply = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->reply.size() + n > t->maxReply) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->reply.append(data, n);
    return n;
}

}  // namespace

struct WebRequests::Impl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    bool allowRemote = false;
    float timeoutSeconds = 10;
    std::size_t maxReply = 16u << 20;

    void Release(Transfer& t) {
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    void Finish(Transfer& t, CURLcode code) {
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            WebResult r;
            r.outcome = status >= 400 ? WebOutcome::HttpError : WebOutcome::Success;
            r.status = status;
            r.body = std::move(t.reply);
            t.state->Finish(std::move(r));
        } else if (t.tooLarge) {
            t.state->Finish(Failure(WebFailure::Other, "the reply is longer than " + std::to_string(t.maxReply) + " bytes"));
        } else {
            std::string message = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            if (!allowRemote && code == CURLE_COULDNT_CONNECT)
                message += " (only loopback addresses are reached while offline)";
            t.state->Finish(Failure(Classify(code), std::move(message)));
        }
        Release(t);
    }
};

WebRequests::WebRequests() : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->multi = curl_multi_init();
}

WebRequests::~WebRequests() {
    for (auto& t : impl_->transfers)
        if (t->easy) {
            t->state->Finish(Failure(WebFailure::Aborted, "the engine shut down"));
            impl_->Release(*t);
        }
    curl_multi_cleanup(impl_->multi);
}

WebRequests* WebRequests::Of(Engine& engine) { return engine.module<WebRequests>(); }

void WebRequests::AllowRemote(bool allow) { impl_->allowRemote = allow; }
bool WebRequests::remoteAllowed() const { return impl_->allowRemote; }

bool WebRequests::SetTimeout(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return false;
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

    // Check the address before anything touches the network.
    CURLU* parsed = curl_url();
    const CURLUcode parseCode = curl_url_set(parsed, CURLUPART_URL, state->url.c_str(), 0);
    char* scheme = nullptr;
    char* host = nullptr;
    if (parseCode == CURLUE_OK) {
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    }
    const std::string schemeText = scheme ? scheme : "";
    const std::string hostText = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);

    if (parseCode != CURLUE_OK) {
        state->Finish(Failure(WebFailure::BadAddress, "'" + state->url + "' is not a valid address: " +
                                                          curl_url_strerror(parseCode)));
        return request;
    }
    if (schemeText != "http" && schemeText != "https") {
        state->Finish(Failure(WebFailure::BadAddress, "'" + state->url + "': only http and https addresses are fetched"));
        return request;
    }
    if (!impl_->allowRemote && !IsLoopbackHost(hostText)) {
        state->Finish(Failure(WebFailure::Offline, "offline: '" + hostText +
                                                       "' is not this machine, and requests beyond it are off"));
        return request;
    }

    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->maxReply = impl_->maxReply;
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    const long timeoutMs = std::max(1L, std::lround(impl_->timeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_URL, state->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "sprout");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    if (impl_->allowRemote) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenLoopbackSocket);
    }
    if (state->method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->requestBody.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, state->requestBody.data());
        if (!state->contentType.empty())
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + state->contentType).c_str());
        t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    curl_multi_add_handle(impl_->multi, e);
    impl_->transfers.push_back(std::move(t));
    return request;
}

void WebRequests::Poll() {
    auto& transfers = impl_->transfers;
    // Given up: aborted, or nobody holds the request any more.
    for (auto& t : transfers) {
        if (t->state->abortRequested) {
            t->state->Finish(Failure(WebFailure::Aborted, "the request was aborted"));
            impl_->Release(*t);
        } else if (t->state.use_count() == 1) {
            impl_->Release(*t);
        }
    }
    std::erase_if(transfers, [](const auto& t) { return t->easy == nullptr; });
    if (transfers.empty()) return;

    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (auto& t : transfers)
            if (t->easy == msg->easy_handle) {
                impl_->Finish(*t, msg->data.result);
                break;
            }
    }
    std::erase_if(transfers, [](const auto& t) { return t->easy == nullptr; });
}

void WebRequests::Wait(int milliseconds) {
    if (!impl_->transfers.empty()) curl_multi_poll(impl_->multi, nullptr, 0, std::max(0, milliseconds), nullptr);
    Poll();
}

void WebRequests::OnShutdown(Engine&) {
    for (auto& t : impl_->transfers) {
        t->state->Finish(Failure(WebFailure::Aborted, "the engine shut down"));
        impl_->Release(*t);
    }
    impl_->transfers.clear();
}

}  // namespace engine
