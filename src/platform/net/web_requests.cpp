/*
 * Runs HTTP transfers on one curl multi handle, driven from Poll rather than a thread of its own.
 * Begin sets up a Transfer that shares its state with the caller's handles; Poll drops requests
 * given up, lets curl move data into Collect, and passes finished ones to Impl::Finish, which
 * fills in the state and releases the curl handles. A null easy handle marks a transfer as
 * released, and Poll erases such entries after its loops. Offline, each new socket is checked
 * against loopback addresses.
 */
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

namespace engine {

namespace {

void InitCurlOnce() {
    // Global setup has to come before other curl calls, and call_once keeps it to one run however
    // many modules are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
        // An IPv4-mapped address keeps its four IPv4 octets in bytes 12 to 15, so byte 12 is the
        // first octet.
        return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Offline, a connection may only go to this machine, whatever the name resolved to.
curl_socket_t OpenLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    // The check sees the resolved address, so a name that points elsewhere is refused too. Curl
    // then fails to connect, and Finish explains why.
    if (!IsLoopbackAddress(&address->addr)) return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Curl keeps raw pointers to this object and its errorText, so it lives on the heap and must not
// move while the easy handle exists.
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
    // A reply of exactly maxReply bytes passes. With a limit of 10 and 6 bytes held, a chunk of 5
    // is refused whole.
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

    void Release(Transfer& t) {
        // The order matters: an easy handle leaves the multi handle before its cleanup, and the
        // header list must outlive the easy handle that uses it.
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    void Finish(Transfer& t, CURLcode code, bool allowRemote) {
        // The status has to be read before Release frees the easy handle. A reply that is too long
        // reaches here as a plain write error, so tooLarge is tested before the general case.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            t.state->FinishReply(status, std::move(t.reply));
        } else if (t.tooLarge) {
            t.state->FinishFailure(WebFailure::Other, "the reply is longer than " + std::to_string(t.maxReply) + " bytes");
        } else {
            // Curl may leave the buffer empty; the generic text for the code then stands in.
            std::string message = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
            if (!allowRemote && code == CURLE_COULDNT_CONNECT)
                message += " (only loopback addresses are reached while offline)";
            t.state->FinishFailure(Classify(code), std::move(message));
        }
        Release(t);
    }
};

WebRequests::WebRequests() : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->multi = curl_multi_init();
}

WebRequests::~WebRequests() {
    // After OnShutdown the list is empty, so this acts only on transfers still running without it.
    // The multi handle goes last, once no easy handle is attached.
    for (auto& t : impl_->transfers)
        if (t->easy) {
            t->state->FinishFailure(WebFailure::Aborted, "the engine shut down");
            impl_->Release(*t);
        }
    curl_multi_cleanup(impl_->multi);
}

bool WebRequests::SplitAddress(const std::string& url, std::string& scheme, std::string& host, std::string& problem) {
    CURLU* parsed = curl_url();
    // With no flags curl does not guess a scheme, so an address without one is a problem. On
    // failure scheme and host keep their old values.
    const CURLUcode parseCode = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    if (parseCode != CURLUE_OK) {
        problem = curl_url_strerror(parseCode);
        curl_url_cleanup(parsed);
        return false;
    }
    char* schemePart = nullptr;
    char* hostPart = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &schemePart, 0);
    curl_url_get(parsed, CURLUPART_HOST, &hostPart, 0);
    // Curl allocated both parts, so they are copied before being freed. An IPv6 host keeps its
    // brackets, as in "[::1]".
    scheme = schemePart ? schemePart : "";
    host = hostPart ? hostPart : "";
    curl_free(schemePart);
    curl_free(hostPart);
    curl_url_cleanup(parsed);
    return true;
}

std::size_t WebRequests::inFlight() const { return impl_->transfers.size(); }

void WebRequests::Begin(std::shared_ptr<WebRequest::State> state) {
    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->maxReply = maxReply_;
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    // Curl takes 0 as no limit of ours, so a tiny timeout is raised: 0.0004 s rounds to 0 ms and
    // becomes 1.
    const long timeoutMs = std::max(1L, std::lround(timeoutSeconds_ * 1000));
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
    if (allowRemote_) {
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    } else {
        // Redirects are not followed offline; a 302 is handed back as the reply itself.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &OpenLoopbackSocket);
    }
    if (state->method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. Curl does not copy POSTFIELDS, so
        // the body must stay unchanged in the state, which the Transfer keeps alive.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state->requestBody.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, state->requestBody.data());
        if (!state->contentType.empty())
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + state->contentType).c_str());
        t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    }
    curl_multi_add_handle(impl_->multi, e);
    impl_->transfers.push_back(std::move(t));
}

void WebRequests::Poll() {
    auto& transfers = impl_->transfers;
    // Given up: aborted, or nobody holds the request any more.
    for (auto& t : transfers) {
        if (t->state->abortRequested) {
            t->state->FinishFailure(WebFailure::Aborted, "the request was aborted");
            impl_->Release(*t);
        } else if (t->state.use_count() == 1) {
            impl_->Release(*t);
        }
    }
    std::erase_if(transfers, [](const auto& t) { return t->easy == nullptr; });
    if (transfers.empty()) return;

    int running = 0;
    // This does what can be done now without waiting, so a transfer usually needs several polls.
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (auto& t : transfers)
            if (t->easy == msg->easy_handle) {
                // Finish removes the easy handle, which invalidates msg, so the loop must stop
                // before comparing with it again.
                impl_->Finish(*t, msg->data.result, allowRemote_);
                break;
            }
    }
    std::erase_if(transfers, [](const auto& t) { return t->easy == nullptr; });
}

void WebRequests::Wait(int milliseconds) {
    // curl_multi_poll could sleep for the full time with nothing to watch, hence the test for
    // transfers. A negative time counts as 0.
    if (!impl_->transfers.empty()) curl_multi_poll(impl_->multi, nullptr, 0, std::max(0, milliseconds), nullptr);
    Poll();
}

void WebRequests::OnShutdown(Engine&) {
    for (auto& t : impl_->transfers) {
        t->state->FinishFailure(WebFailure::Aborted, "the engine shut down");
        impl_->Release(*t);
    }
    // The multi handle stays until the destructor.
    impl_->transfers.clear();
}

}  // namespace engine
