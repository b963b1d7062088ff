/*
 * Runs the web request module against a real local server, and checks how replies, refusals,
 * timeouts and aborts show up in a WebRequest handle. The fixture joins a LoopbackServer answering
 * through Route, an engine and the module; tests start a request, then run frames with
 * RunUntilDone until the handle is done. Requests refused up front are expected to be done as soon
 * as Get returns, with no frame run. Later tests await a request from a routine, and the last two
 * need no server: one uses an engine without the module, the other checks host names alone.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/net/loopback_host.hpp"
#include "platform/net/loopback_server.hpp"
#include "platform/net/web_requests.hpp"

namespace engine {
namespace {

using test::HttpReply;
using test::HttpRequestSeen;
using test::LoopbackServer;

// Replies by path: /hello 200 "hello", /missing 404, /broken 500, /slow never, /echo the body.
HttpReply Route(const HttpRequestSeen& r) {
    // Runs on the server's thread, so it keeps no state of its own.
    if (r.target == "/hello") return {200, "hello", {}};
    if (r.target == "/missing") return {404, "no such page", {}};
    if (r.target == "/broken") return {500, "oops", {}};
    // The status 0 is never sent, since hold leaves the client without an answer.
    if (r.target == "/slow") return {0, "", {}, true};
    if (r.target == "/away") return {302, "", {{"Location", "http://example.com/"}}};
    if (r.target == "/echo") return {201, r.method + " " + r.body, {}};
    return {404, "", {}};
}

// Member order matters: web refers to the module that engine owns, so engine must be built before
// it. The server is declared first and so destroyed last, after the engine that talks to it.
class WebRequestsTest : public ::testing::Test {
protected:
    WebRequestsTest() : server(Route), web(engine.AddModule(std::make_unique<WebRequests>())) {
        engine.log().Capture();
    }

    // Frames until the request ends, waiting briefly for the network between them.
    bool RunUntilDone(const WebRequest& r, int maxFrames = 1000) {
        // The frame limit makes a request that never ends fail the test instead of hanging it; the
        // result is then false.
        for (int i = 0; i < maxFrames && !r.done(); ++i) {
            web.Wait(10);
            engine.Frame(0.02f);
        }
        return r.done();
    }

    LoopbackServer server;
    Engine engine;
    WebRequests& web;
};

TEST_F(WebRequestsTest, ReportsSuccessHttpErrorsAndRefusedConnections) {
    ASSERT_TRUE(server.ok());
    // A 404 or 500 is an HttpError that keeps its status and body and has no failure kind. Only a
    // request that got no answer is a NetworkError, with status 0 and an empty body.
    const struct {
        std::string url;
        WebOutcome outcome;
        WebFailure failure;
        long status;
        std::string body;
    } cases[] = {
        {server.Url("/hello"), WebOutcome::Success, WebFailure::None, 200, "hello"},
        {server.Url("/hello", "localhost"), WebOutcome::Success, WebFailure::None, 200, "hello"},
        {server.Url("/missing"), WebOutcome::HttpError, WebFailure::None, 404, "no such page"},
        {server.Url("/broken"), WebOutcome::HttpError, WebFailure::None, 500, "oops"},
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/", WebOutcome::NetworkError,
         WebFailure::Connect, 0, ""},
    };
    for (const auto& c : cases) {
        WebRequest r = web.Get(c.url);
        // Even a refused connection isn't reported from within Get; the outcome comes later.
        EXPECT_FALSE(r.done()) << c.url;
        ASSERT_TRUE(RunUntilDone(r)) << c.url;
        EXPECT_EQ(r.outcome(), c.outcome) << c.url << ": " << r.error();
        EXPECT_EQ(r.result().failure, c.failure) << c.url;
        EXPECT_EQ(r.status(), c.status) << c.url;
        EXPECT_EQ(r.body(), c.body) << c.url;
        // The error text goes with network errors alone: for the 404 both sides are true, for the
        // refused port both are false.
        EXPECT_EQ(r.error().empty(), c.outcome != WebOutcome::NetworkError) << c.url;
    }
    EXPECT_EQ(web.inFlight(), 0u);
}

TEST_F(WebRequestsTest, OfflineRequestsBeyondLoopbackFailAtOnce) {
    const struct {
        const char* url;
        WebFailure failure;
    } cases[] = {
        {"http://example.com/", WebFailure::Offline},
        {"https://10.0.0.1/status", WebFailure::Offline},
        {"http://127.0.0.1.example.com/", WebFailure::Offline},
        {"http://[::2]/", WebFailure::Offline},
        {"http://localhost.example.com/", WebFailure::Offline},
        {"ftp://127.0.0.1/file", WebFailure::BadAddress},
        {"file:///etc/passwd", WebFailure::BadAddress},
        {"127.0.0.1/no-scheme", WebFailure::BadAddress},
        {"http://exa mple.com/", WebFailure::BadAddress},
        {"", WebFailure::BadAddress},
    };
    for (const auto& c : cases) {
        WebRequest r = web.Get(c.url);
        // Done without a single frame or wait: these requests never go in flight.
        ASSERT_TRUE(r.done()) << c.url;
        EXPECT_TRUE(r.networkError()) << c.url;
        EXPECT_EQ(r.result().failure, c.failure) << c.url << ": " << r.error();
        EXPECT_FALSE(r.error().empty());
    }
    EXPECT_EQ(web.inFlight(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebRequestsTest, OfflineRedirectsAreNotFollowed) {
    WebRequest r = web.Get(server.Url("/away"));
    ASSERT_TRUE(RunUntilDone(r));
    // The 302 itself is the result and counts as a success. The target lies outside loopback, so
    // following it would have ended in a failure.
    EXPECT_TRUE(r.succeeded()) << r.error();
    EXPECT_EQ(r.status(), 302);
}

TEST_F(WebRequestsTest, TimesOut) {
    ASSERT_TRUE(web.SetTimeout(0.2f));
    // Zero and negative limits are refused and leave the earlier 0.2 in force.
    EXPECT_FALSE(web.SetTimeout(0));
    EXPECT_FALSE(web.SetTimeout(-1));
    EXPECT_FLOAT_EQ(web.timeout(), 0.2f);
    // The server holds this connection open, so only the timeout can end the request.
    WebRequest r = web.Get(server.Url("/slow"));
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_TRUE(r.networkError());
    EXPECT_EQ(r.result().failure, WebFailure::Timeout) << r.error();
}

TEST_F(WebRequestsTest, PostsItsBodyWithItsContentType) {
    WebRequest r = web.Post(server.Url("/echo"), R"({"a": 1})", "application/json");
    EXPECT_EQ(r.method(), "POST");
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_TRUE(r.succeeded()) << r.error();
    EXPECT_EQ(r.status(), 201);
    EXPECT_EQ(r.body(), R"(POST {"a": 1})");
    // A copy that isn't const, as operator[] on the header map needs. The key is in lower case
    // because the server stores names that way.
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers["content-type"], "application/json");
}

TEST_F(WebRequestsTest, OverlongRepliesAreANetworkError) {
    // "hello" is 5 bytes, over the limit of 3, so the request fails although the server answered
    // 200.
    web.SetMaxReplyBytes(3);
    WebRequest r = web.Get(server.Url("/hello"));
    ASSERT_TRUE(RunUntilDone(r));
    EXPECT_TRUE(r.networkError());
    EXPECT_NE(r.error().find("longer than 3 bytes"), std::string::npos) << r.error();
}

TEST_F(WebRequestsTest, AbortedAndDroppedRequestsAreGivenUp) {
    WebRequest aborted = web.Get(server.Url("/slow"));
    { WebRequest dropped = web.Get(server.Url("/slow")); }
    // Losing its last handle doesn't remove a request at once: both still count here, and the next
    // frame clears them.
    EXPECT_EQ(web.inFlight(), 2u);
    aborted.Abort();
    engine.Frame(0.02f);
    EXPECT_EQ(web.inFlight(), 0u);
    ASSERT_TRUE(aborted.done());
    EXPECT_EQ(aborted.result().failure, WebFailure::Aborted);
}

TEST_F(WebRequestsTest, ShutdownEndsWhatIsInFlight) {
    // No frame runs after this: Shutdown itself must complete the request, and the handle must
    // stay readable afterwards.
    WebRequest r = web.Get(server.Url("/slow"));
    engine.Shutdown();
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.result().failure, WebFailure::Aborted);
}

// Fetches in a routine and notes the frame it resumed in.
class Fetcher : public Component {
public:
    std::string url;
    WebRequest request;
    std::int64_t resumedFrame = -1;

    void OnStart() override { StartRoutine(Fetch()); }
    Routine Fetch() {
        request = WebRequest::Get(engine(), url);
        co_await Until(request.completion());
        resumedFrame = engine().time().frameCount();
    }
};

TEST_F(WebRequestsTest, ARoutineWaitsForTheReply) {
    auto& fetcher = engine.scene().CreateObject("Fetcher").AddComponent<Fetcher>();
    fetcher.url = server.Url("/hello");
    engine.Frame(0.02f);  // start step: the request goes out
    ASSERT_TRUE(RunUntilDone(fetcher.request));
    if (fetcher.resumedFrame < 0) engine.Frame(0.02f);  // finished between frames: resumes in the next
    // The routine must go on in the latest frame run, not one frame after the request was seen to
    // be done.
    EXPECT_EQ(fetcher.resumedFrame, engine.time().frameCount());
    EXPECT_EQ(fetcher.request.body(), "hello");
}

TEST_F(WebRequestsTest, ARoutineContinuesAtOnceWhenTheRequestFailsAtOnce) {
    auto& fetcher = engine.scene().CreateObject("Fetcher").AddComponent<Fetcher>();
    fetcher.url = "http://example.com/";
    engine.Frame(0.02f);
    // The request is already done when awaited, so the routine passes the wait within the engine's
    // first frame.
    EXPECT_EQ(fetcher.resumedFrame, 1);
    EXPECT_EQ(fetcher.request.result().failure, WebFailure::Offline);
}

// Uses no fixture, since the fixture would add the module. A default-made handle, tied to no
// request, also reads as a network error.
TEST(WebRequestWithoutModule, FailsAtOnce) {
    Engine engine;
    WebRequest r = WebRequest::Get(engine, "http://127.0.0.1/");
    ASSERT_TRUE(r.done());
    EXPECT_TRUE(r.networkError());
    EXPECT_TRUE(WebRequest().networkError());
}

// Accepted are any letter case, a trailing dot, all of 127.x.x.x, and IPv6 with or without
// brackets, including a mapped 127.0.0.1. The short form 127.1 is refused, though some resolvers
// expand it to 127.0.0.1.
TEST(LoopbackHost, KnowsThisMachineOnly) {
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"localhost", true},      {"LOCALHOST", true},       {"localhost.", true},    {"127.0.0.1", true},
        {"127.255.0.9", true},    {"[::1]", true},           {"::1", true},           {"[::ffff:127.0.0.1]", true},
        {"128.0.0.1", false},     {"10.0.0.1", false},       {"example.com", false},  {"127.0.0.1.nip.io", false},
        {"localhost.evil", false}, {"[::2]", false},         {"127.1", false},        {"", false},
        {"[::ffff:10.0.0.1]", false}, {"0.0.0.0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLoopbackHost(c.host), c.loopback) << c.host;
}

}  // namespace
}  // namespace engine
