/*
 * Gives tests a real HTTP peer whose answers come from a callback. The constructor binds, learns
 * its port and starts the thread; Serve then takes each connection through Read, which uses Parse,
 * then the handler, the list of seen requests and the reply. The handler runs on the server
 * thread, while the test thread builds addresses with Url and looks at what arrived with requests.
 * The two threads share seen_ under mutex_ and stop_ as an atomic; held_ needs no lock because the
 * destructor touches it only after the join. Check ok() before using the port.
 */
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of the web layer.
// One thread serves connections one at a time: reads a request (headers, then a body of
// Content-Length bytes), asks the handler for the reply, writes it and closes. It stops
// when destroyed, or by itself after 30 seconds.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {

struct HttpRequestSeen {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// Field order matters: handlers build replies by position, as in {200, "hello", {}}, so a new
// field belongs at the end.
struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool hold = false;  // keep the connection open without answering
};

class LoopbackServer {
public:
    using Handler = std::function<HttpReply(const HttpRequestSeen&)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so test processes running side by side don't
        // collide; getsockname below reads back the one chosen.
        a.sin_port = 0;
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0) {
            ::close(listen_);
            // On failure port_ stays 0, so ok() is false, and no thread starts; the destructor
            // then has nothing to join or close.
            listen_ = -1;
            return;
        }
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, since Serve reads listen_ from its first pass on.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // The order matters: the flag makes Serve and Read give up at their next 20 ms poll, the
        // join ends their use of held_ and listen_, and only then can the descriptors be closed. A
        // handler that never returns would block the join.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : held_) ::close(fd);
        if (listen_ >= 0) ::close(listen_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return port_ != 0; }
    int port() const { return port_; }
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const {
        return "http://" + host + ":" + std::to_string(port_) + path;
    }
    // Returns a copy made under the lock, so the caller can go through it while the server keeps
    // adding requests.
    std::vector<HttpRequestSeen> requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    // A loopback port with nothing listening on it (connections are refused).
    static int UnusedPort() {
        // Binding without listening is enough to have the kernel name a free port; with no
        // listener, a connection to it is refused instead of left waiting.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return ntohs(a.sin_port);
    }

private:
    static std::string Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 201: return "Created";
            case 204: return "No Content";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            case 503: return "Service Unavailable";
            default: return "Status";
        }
    }

    void Serve() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{listen_, POLLIN, 0};
            // The short wait bounds how long a stop request or the deadline can go unnoticed while
            // no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            HttpRequestSeen request;
            if (!Read(fd, request)) {
                ::close(fd);
                continue;
            }
            const HttpReply reply = handler_(request);
            {
                // Recorded before the reply is sent, so a test that has received its answer finds
                // the request in requests(). Held requests are recorded too; those that Read gave
                // up on are not.
                std::lock_guard lock(mutex_);
                seen_.push_back(request);
            }
            if (reply.hold) {
                // The descriptor stays open until the destructor, so the client sees neither data
                // nor a close, and the loop is free to serve the next connection.
                held_.push_back(fd);
                continue;
            }
            std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
            for (const auto& [k, v] : reply.headers) out += k + ": " + v + "\r\n";
            out += "\r\n" + reply.body;
            for (std::size_t sent = 0; sent < out.size();) {
                // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write
                // to a client that has already gone into an error return; otherwise SIGPIPE could
                // end the test process.
                const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }

    // Reads with a 5 s bound for the whole request.
    bool Read(int fd, HttpRequestSeen& request) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string data;
        std::size_t headerEnd = std::string::npos;
        // Total bytes needed, counted from the start of the request. With a 38-byte head and
        // Content-Length 8, it is 38 + 4 + 8 = 50, and the body is the 8 bytes from offset 42.
        // Without that header the body is empty.
        std::size_t want = 0;
        char buffer[4096];
        for (;;) {
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    Parse(data.substr(0, headerEnd), request);
                    auto it = request.headers.find("content-length");
                    want = headerEnd + 4 + (it == request.headers.end() ? 0 : std::stoul(it->second));
                }
            }
            if (headerEnd != std::string::npos && data.size() >= want) {
                request.body = data.substr(headerEnd + 4, want - headerEnd - 4);
                return true;
            }
            // Checked on each pass, so a client that sends a few bytes at a time can't stretch the
            // bound.
            if (stop_ || std::chrono::steady_clock::now() >= deadline) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // The peer closed or failed before the request was complete; Serve drops the
            // connection without calling the handler.
            if (n <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }

    static void Parse(const std::string& head, HttpRequestSeen& request) {
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const auto sp1 = first.find(' ');
        // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters
        // from 4.
        const auto sp2 = first.find(' ', sp1 + 1);
        request.method = first.substr(0, sp1);
        request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        // The head comes without its closing blank line, so the last header has no line end after
        // it; npos then stops the loop once that header is stored.
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            // Only the first colon splits, so a Host value keeps its port. A repeated header
            // overwrites the earlier one.
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[name] = value;
        }
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::vector<HttpRequestSeen> seen_;
};

}  // namespace engine::test
