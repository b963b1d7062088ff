// The level-start report and the connectivity monitor, probing a loopback server.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/reachability.hpp"
#include "platform/net/loopback_server.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "services/analytics_events.hpp"
#include "services/connectivity_monitor.hpp"
#include "services/network_utils.hpp"

namespace game {
namespace {

using namespace engine;
using engine::test::HttpReply;
using engine::test::HttpRequestSeen;
using engine::test::LoopbackServer;

// The empty name is a case of its own: the event still goes out, with an empty parameter. Each
// name gets a new engine, so the expected count stays at one.
TEST(AnalyticsEvents, SendLevelStartLogsTheLevelStartEventWithOneParameter) {
    for (std::string name : {std::string("Viz3_Quiz_2"), std::string()}) {
        Engine engine;
        engine.log().Capture();
        Analytics& analytics = engine.AddModule(std::make_unique<Analytics>(engine));
        AnalyticsEvents::SendLevelStart(engine, name);
        ASSERT_EQ(analytics.events().size(), 1u);
        EXPECT_EQ(analytics.events()[0].name, kLevelStartEvent);
        EXPECT_EQ(analytics.events()[0].params, (AnalyticsParams{{"level_name", name}}));
    }
}

// The engine has no Analytics module here. The call must do without it and log no error, so
// callers need not check first.
TEST(AnalyticsEvents, WithoutAnAnalyticsServiceNothingHappens) {
    Engine engine;
    engine.log().Capture();
    AnalyticsEvents::SendLevelStart(engine, "Viz3_Quiz_2");
    EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
}

TEST(NetworkUtils, FollowsThePlatformsReachability) {
    Engine engine;
    EXPECT_FALSE(NetworkUtils::IsNetworkAvailable(engine)) << "no reachability service";
    Reachability& reachability = engine.AddModule(std::make_unique<Reachability>());
    // Goes down and up again to show that the answer follows the current state and does not stick
    // at the first one.
    for (bool up : {true, false, true}) {
        reachability.Simulate(up);
        EXPECT_EQ(NetworkUtils::IsNetworkAvailable(engine), up);
    }
}

// Joins a monitor to a real HTTP exchange with the loopback server, while reachability is
// simulated. Engine time moves only by the frames a test runs, but requests need real time, so the
// helpers wait on the requests between frames.
class ConnectivityTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    ConnectivityTest()
        : server([this](const HttpRequestSeen&) {
              HttpReply r;
              r.status = status.load();
              r.body = "ok";
              return r;
          }) {
        engine::RegisterQueuedTypes();
        engine.log().Capture();
        reachability = &engine.AddModule(std::make_unique<Reachability>());
        requests = &engine.AddModule(std::make_unique<WebRequests>());
        // Tests start online by default. One that wants an offline start must switch this off
        // before StartMonitor.
        reachability->Simulate(true);
        subscription = ConnectivityMonitor::networkStatus.Add([this](bool v) { announced.push_back(v); });
    }
    ~ConnectivityTest() override {
        // The listener list is static and outlives the fixture, while the callback captures this.
        // Left in place, it would be called on a destroyed fixture by a later test.
        ConnectivityMonitor::networkStatus.Remove(subscription);
        // Runs in the destructor's body, while the server and the other members still exist.
        engine.Shutdown();
    }

    // The fields are set before the scene is handed over, so the monitor's first step already sees
    // the URL and the interval in seconds. A further call replaces the scene, and monitor then
    // points to the new component.
    ConnectivityMonitor& StartMonitor(const std::string& url, float interval = 2) {
        auto scene = std::make_unique<Scene>(engine, "Viz3");
        monitor = &scene->CreateObject("Monitor").AddComponent<ConnectivityMonitor>();
        monitor->connectionUrl = url;
        monitor->checkInterval = interval;
        engine.ReplaceScene(std::move(scene));
        return *monitor;
    }
    // Runs frames until the server has seen `count` requests and their replies are in.
    void FramesUntilProbed(std::size_t count) {
        // The limit makes a probe that never comes fail the check below instead of hanging the
        // test. 2000 rounds are 40 s of engine time, so an interval must be well below that.
        for (int i = 0; i < 2000 && server.requests().size() < count; ++i) {
            requests->Wait(5);
            engine.Frame(kFrame);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_GE(server.requests().size(), count);
        // The server can have seen a request whose reply has not reached the client yet, so this
        // waits until nothing is in flight.
        for (int i = 0; i < 2000 && requests->inFlight() > 0; ++i) {
            requests->Wait(5);
            engine.Frame(kFrame);
        }
        // One more frame gives the monitor a chance to act on the reply.
        engine.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Compares whole lines, so a text that is only part of a logged line does not count.
    bool Logged(const std::string& line) {
        for (const auto& l : engine.log().Lines())
            if (l == line) return true;
        return false;
    }

    // Atomic because the test changes it while the server's handler may read it from another
    // thread. Declared before the server, it is ready when the handler is set up and is destroyed
    // after the server.
    std::atomic<int> status{200};
    LoopbackServer server;
    Engine engine;
    Reachability* reachability = nullptr;
    WebRequests* requests = nullptr;
    ConnectivityMonitor* monitor = nullptr;
    // Each value the monitor announced, in order, so repeated announcements show up as extra
    // entries.
    std::vector<bool> announced;
    ConnectivityListeners::Id subscription = 0;
};

TEST_F(ConnectivityTest, AReachableStartIsAnnouncedOnceInTheFirstFrame) {
    ASSERT_TRUE(server.ok());
    StartMonitor(server.Url("/ping"));
    Frames(1);
    EXPECT_TRUE(Logged("Connection Start True"));
    EXPECT_TRUE(ConnectivityMonitor::IsConnectedToInternet());
    EXPECT_TRUE(monitor->hasConnection);
    EXPECT_EQ(announced, std::vector<bool>{true});
    FramesUntilProbed(1);
    EXPECT_TRUE(ConnectivityMonitor::IsConnectedToInternet());
    // The successful probe confirms what was already announced, so the list must not grow.
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_EQ(server.requests()[0].target, "/ping");
}

TEST_F(ConnectivityTest, AnUnreachableStartIsNotAnnounced) {
    reachability->Simulate(false);
    StartMonitor(server.Url("/ping"));
    Frames(3);
    EXPECT_TRUE(Logged("Connection Start False"));
    EXPECT_FALSE(ConnectivityMonitor::IsConnectedToInternet());
    EXPECT_FALSE(monitor->hasConnection);
    // Subscribers hear nothing after an offline start, so code that needs the state at that point
    // has to ask IsConnectedToInternet.
    EXPECT_TRUE(announced.empty());
}

TEST_F(ConnectivityTest, LosingTheNetworkCountsAtOnceAndRegainingItWaitsForAProbe) {
    ASSERT_TRUE(server.ok());
    StartMonitor(server.Url("/ping"), 0.5f);
    FramesUntilProbed(1);
    ASSERT_EQ(announced, std::vector<bool>{true});

    // The five frames from here to the "not before the next probe" check add 0.1 s, against a
    // pause of 0.5 s, so the next probe is not yet due.
    reachability->Simulate(false);
    Frames(1);
    EXPECT_FALSE(ConnectivityMonitor::IsConnectedToInternet());
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    Frames(3);
    EXPECT_EQ(announced, (std::vector<bool>{true, false})) << "told once";

    reachability->Simulate(true);
    Frames(1);
    EXPECT_FALSE(ConnectivityMonitor::IsConnectedToInternet()) << "not before the next probe";
    // Counted after the network is back, so the wait below needs a request made from here on and
    // cannot be met by an earlier one.
    const std::size_t seen = server.requests().size();
    FramesUntilProbed(seen + 1);
    EXPECT_TRUE(ConnectivityMonitor::IsConnectedToInternet());
    EXPECT_EQ(announced, (std::vector<bool>{true, false, true}));
}

TEST_F(ConnectivityTest, ProbesRepeatAfterTheInterval) {
    ASSERT_TRUE(server.ok());
    // 0.2 s is 10 frames. The two frames below use 0.04 s of it, so a second request there would
    // mean the pause was cut short.
    StartMonitor(server.Url("/ping"), 0.2f);
    FramesUntilProbed(1);
    Frames(2);  // well within the pause
    EXPECT_EQ(server.requests().size(), 1u);
    FramesUntilProbed(2);
    EXPECT_EQ(server.requests().size(), 2u);
}

// Reachability stays up in every case, so the refused one shows that a failed probe overrides the
// platform's answer. Any HTTP reply, even a 500, proves that the network works.
TEST_F(ConnectivityTest, TheProbesOutcomeDecidesTheVerdict) {
    struct Case {
        const char* what;
        int status;    // the server's reply
        bool refused;  // probe a port nobody listens on
        bool connected;
    };
    const Case cases[] = {
        {"success", 200, false, true},
        {"an HTTP error is still a reply", 500, false, true},
        {"not found", 404, false, true},
        {"no connection", 200, true, false},
    };
    for (const Case& c : cases) {
        status = c.status;
        const std::string url =
            c.refused ? "http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/ping" : server.Url("/ping");
        // 100 s are 5000 frames, more than the 2000 the loop below can run, so a single probe
        // decides each case.
        StartMonitor(url, 100);
        // The request has to be under way before the loop looks at inFlight, or the loop could end
        // at once.
        Frames(1);
        for (int i = 0; i < 2000 && requests->inFlight() > 0; ++i) {
            requests->Wait(5);
            engine.Frame(kFrame);
        }
        Frames(1);
        EXPECT_EQ(ConnectivityMonitor::IsConnectedToInternet(), c.connected) << c.what;
        EXPECT_EQ(monitor->hasConnection, c.connected) << c.what;
    }
}

TEST_F(ConnectivityTest, AnOfflineRunCountsAsDisconnected) {
    // Headless runs keep requests on this machine unless told otherwise.
    // The probe fails at once, inside the start step, before anything is announced.
    StartMonitor("https://example.org/", 100);
    Frames(3);
    EXPECT_TRUE(Logged("Connection Start True"));
    EXPECT_FALSE(ConnectivityMonitor::IsConnectedToInternet());
    EXPECT_TRUE(announced.empty());
}

TEST_F(ConnectivityTest, WithoutSubscribersOnlyTheStateChanges) {
    // The destructor removes the same id again, so Remove has to accept an id that is already
    // gone.
    ConnectivityMonitor::networkStatus.Remove(subscription);
    StartMonitor(server.Url("/ping"), 100);
    Frames(1);
    reachability->Simulate(false);
    Frames(1);
    EXPECT_FALSE(ConnectivityMonitor::IsConnectedToInternet());
    EXPECT_FALSE(monitor->hasConnection);
    EXPECT_TRUE(announced.empty());
}

TEST_F(ConnectivityTest, TheVerdictOutlivesTheScene) {
    StartMonitor(server.Url("/ping"), 100);
    Frames(1);
    ASSERT_TRUE(ConnectivityMonitor::IsConnectedToInternet());
    // The monitor belonged to the replaced scene, so the fixture's monitor pointer must not be
    // used after this. The verdict is static and stays as it was.
    engine.ReplaceScene(std::make_unique<Scene>(engine, "Other"));
    reachability->Simulate(false);
    Frames(2);
    EXPECT_TRUE(ConnectivityMonitor::IsConnectedToInternet()) << "no monitor refreshes it";
}

TEST_F(ConnectivityTest, SubscribersMayLeaveWhileBeingCalled) {
    std::vector<std::string> calls;
    // Declared before the callback, which captures it by reference and reads it only when called,
    // after Add has returned the id.
    ConnectivityListeners::Id first = 0;
    first = ConnectivityMonitor::networkStatus.Add([&](bool) {
        calls.push_back("first");
        ConnectivityMonitor::networkStatus.Remove(first);
    });
    StartMonitor(server.Url("/ping"), 100);
    Frames(1);
    reachability->Simulate(false);
    Frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    // The fixture's subscriber was added earlier and still gets both values, although the other
    // one left during the first announcement.
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace game
