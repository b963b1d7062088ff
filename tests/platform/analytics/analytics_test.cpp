/*
 * Runs the analytics module against real files, a loopback HTTP server and killed child processes,
 * and checks what reaches the disk, the log and the server. An event is appended to
 * analytics.jsonl, which keeps it, and, with an upload address set, also to analytics-queue.jsonl,
 * where it waits until the server accepts its batch. Intervals run on game time, so tests advance
 * them with Frame. Upload tests set the address, log events, fill or flush a batch and then pump
 * requests and frames until nothing is in flight. A second Engine on the same folder stands for
 * the next run.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>
#include <csignal>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/net/loopback_server.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/settings/scratch_dir.hpp"

namespace engine {
namespace {

// A newline at the end adds no empty entry, while a last line without one still counts, so torn
// lines show up in the result.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::istringstream in(test::ReadText(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    // Messages are captured so that tests can count errors and warnings and read their text.
    AnalyticsTest() { engine.log().Capture(); }

    // Takes the engine and folder as arguments so that a test can set up a second run beside the
    // fixture's own. The fixed session name makes the written lines predictable.
    Analytics& Make(Engine& e, std::filesystem::path dir) {
        Analytics& a = e.AddModule(std::make_unique<Analytics>(e, std::move(dir)));
        a.SetSession("s1");
        return a;
    }

    // Declared before the engine and so destroyed after it: the folder outlives the module that
    // writes into it.
    test::ScratchDir dir;
    Engine engine;
};

TEST_F(AnalyticsTest, AppendsOneJsonLinePerEvent) {
    Analytics& a = Make(engine, dir / "data");
    // 0.25 and 0.5 are exact in binary, so the times come out as 0.25 and 0.75 and whole lines can
    // be compared as text.
    engine.Frame(0.25f);
    a.LogEvent(kLevelStartEvent, {{"level_name", "Timer_Coins_2"}});
    engine.Frame(0.5f);
    a.LogEvent("settings", {{"volume", "0"}, {"sensitivity", "3"}});
    // A map hands over its entries sorted by key, so a comes before b. The list above keeps the
    // order it was written in.
    a.LogEvent("sorted", std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}});
    a.LogEvent("empty");
    EXPECT_EQ(Lines(dir / "data/analytics.jsonl"),
              (std::vector<std::string>{
                  R"({"time":0.25,"session":"s1","event":"level_start","params":{"level_name":"Timer_Coins_2"}})",
                  R"({"time":0.75,"session":"s1","event":"settings","params":{"volume":"0","sensitivity":"3"}})",
                  R"({"time":0.75,"session":"s1","event":"sorted","params":{"a":"1","b":"2"}})",
                  R"({"time":0.75,"session":"s1","event":"empty","params":{}})",
              }));
    ASSERT_EQ(a.eventCount(), 4u);
    EXPECT_EQ(a.events()[0].params, (AnalyticsParams{{"level_name", "Timer_Coins_2"}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "data/analytics-queue.jsonl")) << "no upload address, no queue";
    EXPECT_TRUE(engine.log().captured().empty());
}

TEST_F(AnalyticsTest, KeepsAppendingToAnEarlierRunsFile) {
    test::WriteText(dir / "analytics.jsonl", "{\"time\":3,\"session\":\"s0\",\"event\":\"old\",\"params\":{}}\n");
    Make(engine, dir.path()).LogEvent("new");
    auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    // The earlier line must be unchanged, which shows that the file is opened for appending and
    // not started anew.
    EXPECT_EQ(lines[0], R"({"time":3,"session":"s0","event":"old","params":{}})");
}

TEST_F(AnalyticsTest, WithoutADataDirectoryEventsAreOnlyKept) {
    // An empty path means no files: there is no log file name, and the events live in memory only.
    Analytics& a = Make(engine, {});
    a.LogEvent(kLevelStartEvent, {{"level_name", ""}});
    EXPECT_EQ(a.eventCount(), 1u);
    EXPECT_EQ(a.events()[0].params[0].second, "");
    EXPECT_TRUE(a.logFile().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8IsWrittenReplaced) {
    Analytics& a = Make(engine, dir.path());
    // The byte ff cannot occur in UTF-8, and c3 announces a second byte that never comes. Written
    // as they are, they would make the line unreadable as JSON.
    a.LogEvent("bad\xff", {{"k", "v\xc3"}});
    auto lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    std::string error;
    auto back = Analytics::FromJsonLine(lines[0], error);
    ASSERT_TRUE(back) << error;
    // The three bytes are the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_EQ(back->name, "bad\xef\xbf\xbd");
}

TEST_F(AnalyticsTest, AnUnwritableDirectoryIsReportedOnceAndEventsAreKept) {
    // A plain file in the folder's place makes every path below it impossible to open, even for
    // root.
    test::WriteText(dir / "blocked", "a file where the directory should be");
    Analytics& a = Make(engine, dir / "blocked");
    a.LogEvent("one");
    a.LogEvent("two");
    auto errors = engine.log().Lines(LogLevel::Error);
    // Two events failed but one error is logged, so a long run with a bad folder does not flood
    // the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("blocked/analytics.jsonl"), std::string::npos) << errors[0];
    EXPECT_EQ(a.eventCount(), 2u);
}

// A data folder that cannot be made is reported with the reason it cannot.
TEST_F(AnalyticsTest, AFolderThatCannotBeMadeIsReportedWithTheRealReason) {
    // The link exists but its target does not, so making the folder fails on the link itself, and
    // the system's reason is that a file exists.
    std::filesystem::create_symlink(dir / "nowhere" / "x", dir / "link");  // leads nowhere
    Make(engine, dir / "link" / "data").LogEvent("one");
    auto errors = engine.log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot create its folder " + (dir / "link" / "data").string() + ": File exists"),
              std::string::npos)
        << errors[0];
    if (::geteuid() == 0) return;  // permissions do not stop root
    std::filesystem::create_directories(dir / "readonly");
    // Reading and entering are allowed, writing is not, so creating a folder inside is refused.
    std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The error of the first half is dropped so that the count of 1 below belongs to this module
    // alone.
    engine.log().ClearCaptured();
    Make(engine, dir / "readonly" / "data").LogEvent("two");
    errors = engine.log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Permission denied"), std::string::npos) << errors[0];
}

// A file that ends in a torn line (a run killed mid-write) keeps it to itself.
TEST_F(AnalyticsTest, TheNextEventAfterATornLineStartsALineOfItsOwn) {
    test::WriteText(dir / "analytics.jsonl", "{\"time\":3,\"session\":\"s0\",\"ev");
    Make(engine, dir.path()).LogEvent("new");
    auto lines = Lines(dir / "analytics.jsonl");
    // Appending straight after the torn text would give a single unreadable line. Two lines show
    // that a newline was put in between first.
    ASSERT_EQ(lines.size(), 2u);
    std::string error;
    EXPECT_TRUE(Analytics::FromJsonLine(lines[1], error)) << lines[1];
}

// A disk that fills in the middle of an append: the part written is taken back, and
// the next event, once there is room, is a whole line of its own.
TEST_F(AnalyticsTest, AnAppendThatRunsOutOfRoomLeavesNoTornLine) {
    const std::filesystem::path file = dir / "analytics.jsonl";
    // The size limit applies to a whole process, so it is set in a child and the test runner stays
    // free of it. The child leaves through _exit, which skips destructors and so does not touch
    // the parent's scratch folder; its exit code says which step failed.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Engine e;
        e.log().Capture();
        Analytics& a = e.AddModule(std::make_unique<Analytics>(e, dir.path()));
        a.LogEvent("first");
        // The file may grow by 40 more bytes: the next line does not fit.
        std::signal(SIGXFSZ, SIG_IGN);
        // The signal for going over the limit would normally end the process; ignored, it turns
        // into a failed write. The limit that counts is the first value, and the unlimited second
        // one allows raising it again later.
        rlimit limit{static_cast<rlim_t>(std::filesystem::file_size(file) + 40), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        // The 200 characters alone are more than the 40 bytes left, so the write can be partly
        // done at best.
        a.LogEvent("second", {{"long", std::string(200, 'x')}});
        if (e.log().Lines(LogLevel::Error).size() != 1) ::_exit(4);
        limit.rlim_cur = RLIM_INFINITY;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        a.LogEvent("third");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    auto lines = Lines(file);
    // The first and third events remain. A leftover piece of the second would appear as a line of
    // its own or spoil the third.
    ASSERT_EQ(lines.size(), 2u) << test::ReadText(file);
    std::string error;
    for (const std::string& line : lines) EXPECT_TRUE(Analytics::FromJsonLine(line, error)) << line;
    EXPECT_NE(lines[1].find("third"), std::string::npos);
}

// Each case pairs a line with a piece of the message expected for it, so a line refused for the
// wrong reason fails too. The cases cover broken JSON, a missing or mistyped field, and parameters
// that are not strings.
TEST(AnalyticsJsonLine, RefusesLinesOfTheWrongShape) {
    const struct {
        const char* line;
        const char* says;
    } cases[] = {
        {"", "not JSON"},
        {"{\"time\": 1, \"name\": \"x\"", "not JSON"},
        {"[1, 2]", "expected"},
        {R"({"event": "x"})", "expected"},
        {R"({"time": "1", "event": "x"})", "expected"},
        {R"({"time": 1, "event": 5})", "expected"},
        {R"({"time": 1, "event": "x", "session": 2})", "expected"},
        {R"({"time": 1, "event": "x", "params": []})", "params is not an object"},
        {R"({"time": 1, "event": "x", "params": {"n": 3}})", "parameter 'n' is not a string"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Analytics::FromJsonLine(c.line, error)) << c.line;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
    }
}

// An upload server that answers with the statuses it is given, one per request, then 200.
class UploadTest : public AnalyticsTest {
protected:
    // The handler takes the next status by counting requests, so a test must fill statuses before
    // its first upload.
    UploadTest()
        : server([this](const test::HttpRequestSeen&) {
              const std::size_t i = served++;
              return test::HttpReply{i < statuses.size() ? statuses[i] : 200, "", {}};
          }),
          web(engine.AddModule(std::make_unique<WebRequests>())) {}

    // Each round gives the network a little real time and then moves game time by 0.1 s, so count
    // / 10 is the number of seconds that pass for the retry and upload intervals.
    void RunFrames(Engine& e, WebRequests& w, int count) {
        for (int i = 0; i < count; ++i) {
            w.Wait(5);
            e.Frame(0.1f);
        }
    }
    // Frames until the analytics module has nothing in flight (bounded).
    void Settle(Engine& e, WebRequests& w, Analytics& a) {
        // One frame comes first so that an upload that is due can begin. Otherwise the loop might
        // find nothing in flight and end at once.
        e.Frame(0.1f);
        for (int i = 0; i < 500 && a.uploading(); ++i) {
            w.Wait(10);
            e.Frame(0.1f);
        }
    }
    std::vector<std::string> UploadedNames(std::size_t request) {
        auto seen = server.requests();
        // A request that never came gives an empty list, so the comparison fails with a readable
        // message instead of reading past the end.
        if (request >= seen.size()) return {};
        auto body = nlohmann::json::parse(seen[request].body);
        std::vector<std::string> names;
        for (const auto& e : body["events"]) names.push_back(e["event"]);
        return names;
    }

    // This and the counter come before the server because its handler uses them: they exist before
    // it starts and are destroyed after it.
    std::vector<int> statuses;
    std::atomic<std::size_t> served{0};
    test::LoopbackServer server;
    WebRequests& web;
};

TEST_F(UploadTest, KeepsEventsQueuedOnDiskUntilAccepted) {
    statuses = {500, 200};
    Analytics& a = Make(engine, dir.path());
    a.SetUploadUrl(server.Url("/collect"));
    a.SetRetryInterval(1);
    a.LogEvent("one");
    a.LogEvent("two", {{"k", "v"}});
    // The queue file already holds both events before any frame or upload.
    EXPECT_EQ(Lines(dir / "analytics-queue.jsonl").size(), 2u);
    a.Flush();
    Settle(engine, web, a);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].headers["content-type"], "application/json");
    EXPECT_EQ(UploadedNames(0), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(a.queued().size(), 2u) << "a 500 keeps the batch";
    EXPECT_EQ(Lines(dir / "analytics-queue.jsonl").size(), 2u);
    auto warnings = engine.log().Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("HTTP 500"), std::string::npos) << warnings[0];

    // Five frames add 0.5 s, short of the 1 s retry interval. The six after them bring it to 1.1
    // s, and the same batch goes out again.
    RunFrames(engine, web, 5);  // within the retry interval: nothing more goes out
    EXPECT_EQ(server.requests().size(), 1u);
    RunFrames(engine, web, 6);
    Settle(engine, web, a);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(UploadedNames(1), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(a.queued().empty());
    // Acceptance empties the queue, in memory and on disk.
    EXPECT_TRUE(Lines(dir / "analytics-queue.jsonl").empty());
    EXPECT_EQ(Lines(dir / "analytics.jsonl").size(), 2u) << "the log keeps every event";
    // Two requests were made, but only the accepted one counts.
    EXPECT_EQ(a.uploadsDone(), 1);
}

TEST_F(UploadTest, SendsFullBatchesByThemselvesAndTheRestOnFlush) {
    Analytics& a = Make(engine, dir.path());
    a.SetUploadUrl(server.Url("/collect"));
    a.SetBatchSize(2);
    // Long enough never to pass here, so nothing but a full batch or a flush can cause a request.
    a.SetUploadInterval(1000);
    a.LogEvent("a");
    Settle(engine, web, a);
    EXPECT_TRUE(server.requests().empty()) << "one event waits for a batch";
    a.LogEvent("b");
    a.LogEvent("c");
    // Three events make one batch of two, and c stays behind because it does not fill another.
    Settle(engine, web, a);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(UploadedNames(0), (std::vector<std::string>{"a", "b"}));
    {
        // What waits on disk is what a next run would send.
        Engine next;
        next.log().Capture();
        Analytics& later = Make(next, dir.path());
        // The accepted a and b must not come back, whether or not they were already removed from
        // the queue file.
        ASSERT_EQ(later.queued().size(), 1u);
        EXPECT_EQ(later.queued()[0].name, "c");
    }
    a.Flush();
    Settle(engine, web, a);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(UploadedNames(1), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(a.queued().empty());
}

// An accepted batch is marked, not cut out of the queue file: the file is rewritten
// only once the accepted part is half of it, so uploads cost the same for any length.
TEST_F(UploadTest, AcceptedBatchesRewriteTheQueueOnlyNowAndThen) {
    statuses = {200, 200, 500};  // two batches go, then the server fails
    Analytics& a = Make(engine, dir.path());
    a.SetUploadUrl(server.Url("/collect"));
    a.SetBatchSize(10);
    a.SetUploadInterval(1000);
    // After the 500 no retry falls within the test, which keeps the count at three requests.
    a.SetRetryInterval(1000);
    for (int i = 0; i < 45; ++i) a.LogEvent("e" + std::to_string(i));
    // A single Settle may end between two batches, so it is repeated, with a bound in case the
    // third request never comes.
    for (int i = 0; i < 20 && server.requests().size() < 3; ++i) Settle(engine, web, a);
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(a.queued().size(), 25u);
    // Half of 45 is 22.5, so 20 accepted events are not yet enough for a rewrite.
    EXPECT_EQ(a.queueRewrites(), 0) << "20 of 45 accepted: marked, not rewritten";

    // The next run sends what waits, and a long queue costs no more rewrites than a short one.
    Engine next;
    next.log().Capture();
    WebRequests& w = next.AddModule(std::make_unique<WebRequests>());
    Analytics& later = Make(next, dir.path());
    ASSERT_EQ(later.queued().size(), 25u);
    // Batches go oldest first: e0 to e19 were accepted, and the next run begins at e20.
    EXPECT_EQ(later.queued().front().name, "e20");
    EXPECT_TRUE(next.log().captured().empty());
    later.SetUploadUrl(server.Url("/collect"));
    later.SetBatchSize(10);
    for (int i = 0; i < 200; ++i) later.LogEvent("f" + std::to_string(i));
    later.Flush();
    for (int i = 0; i < 100 && !later.queued().empty(); ++i) Settle(next, w, later);
    EXPECT_TRUE(later.queued().empty());
    // 25 waiting and 200 new events make 225: 22 full batches of 10 and one of 5 sent by the
    // flush. The statuses list is used up by now, so each is answered with 200.
    EXPECT_EQ(server.requests().size(), 3u + 23u);
    // Each rewrite drops at least half of the file, so their number grows with the logarithm of
    // the length. Counted in events, 245 with 20 already accepted shrinks to about 115, 55, 25, 5
    // and 0.
    EXPECT_LE(later.queueRewrites(), 6) << "not one a batch";
    EXPECT_TRUE(Lines(dir / "analytics-queue.jsonl").empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics-queue.sent"));
}

TEST_F(UploadTest, SendsAfterTheUploadInterval) {
    Analytics& a = Make(engine, {});
    // There is no folder here, so the queue is in memory only and must still be sent.
    a.SetUploadUrl(server.Url("/collect"));
    a.SetUploadInterval(0.5f);
    a.LogEvent("waits");
    RunFrames(engine, web, 3);
    EXPECT_TRUE(server.requests().empty());
    // The first three frames reach 0.3 s, short of the 0.5 s interval; these take it to 0.6 s.
    RunFrames(engine, web, 3);
    Settle(engine, web, a);
    EXPECT_EQ(UploadedNames(0), (std::vector<std::string>{"waits"}));
    EXPECT_TRUE(a.queued().empty());
}

TEST_F(UploadTest, AQueueLeftOfflineIsSentByTheNextRun) {
    {
        // Lives in a block of its own so that the first run has ended before its files are changed
        // and read again.
        Engine first;
        first.log().Capture();
        WebRequests& w = first.AddModule(std::make_unique<WebRequests>());
        Analytics& a = Make(first, dir.path());
        a.SetUploadUrl("https://analytics.example.com/collect");  // offline: refused at once
        a.LogEvent(kLevelStartEvent, {{"level_name", "Adventure"}});
        a.Flush();
        Settle(first, w, a);
        EXPECT_EQ(a.queued().size(), 1u);
        auto warnings = first.log().Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("offline"), std::string::npos) << warnings[0];
    }
    // Damages the file after its one good line: the second line is not JSON, and the third is JSON
    // without the fields an event needs.
    test::WriteText(dir / "analytics-queue.jsonl",
                    test::ReadText(dir / "analytics-queue.jsonl") + "not json\n{\"name\": 1}\n");

    Analytics& a = Make(engine, dir.path());
    // Bad lines do not cost the good ones: the event before them is loaded with its parameters.
    ASSERT_EQ(a.queued().size(), 1u);
    EXPECT_EQ(a.queued()[0].params, (AnalyticsParams{{"level_name", "Adventure"}}));
    auto errors = engine.log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("analytics-queue.jsonl:2: not JSON"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("analytics-queue.jsonl:3:"), std::string::npos) << errors[1];
    // Refused lines are moved aside and not deleted, and the queue is left with the good line
    // alone, so a later run will not report them again.
    EXPECT_EQ(Lines(dir / "analytics-queue.jsonl.corrupt"), (std::vector<std::string>{"not json", "{\"name\": 1}"}));
    EXPECT_EQ(Lines(dir / "analytics-queue.jsonl").size(), 1u);

    a.SetUploadUrl(server.Url("/collect"));
    a.Flush();
    Settle(engine, web, a);
    EXPECT_EQ(UploadedNames(0), (std::vector<std::string>{"level_start"}));
    EXPECT_TRUE(a.queued().empty());
    EXPECT_TRUE(Lines(dir / "analytics-queue.jsonl").empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A process killed right after LogEvent returns has its event on disk: each event is
// written to the file before LogEvent returns, not buffered in the process.
TEST(AnalyticsCrashTest, EventSurvivesAKillRightAfterLogEventReturns) {
    test::ScratchDir dir;
    for (int round = 0; round < 20; ++round) {
        // The child uses this pipe to tell the parent that LogEvent has returned.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const std::string name = "event " + std::to_string(round);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            Engine e;
            e.log().Capture();
            auto& a = e.AddModule(std::make_unique<Analytics>(e, dir.path()));
            a.LogEvent(name, {{"round", std::to_string(round)}});
            char byte = 1;
            (void)::write(ready[1], &byte, 1);
            // The child waits here to be killed, so no destructor or normal exit gets a chance to
            // write what is still buffered.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the event is logged. The parent has closed its own writing end, so a child
        // that dies early ends the pipe, and the read returns 0 and fails the test instead of
        // hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        auto lines = Lines(dir / "analytics.jsonl");
        // The rounds share one file, so round 3 must find four lines: the three earlier events and
        // its own.
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(round + 1));
        auto last = nlohmann::json::parse(lines.back());
        EXPECT_EQ(last["event"], name);
        EXPECT_EQ(last["params"]["round"], std::to_string(round));
    }
}

// Runs killed at any moment while they log and upload lose no event: each one logged
// reaches the server or waits in the queue for the next run (a batch may go twice).
TEST(AnalyticsCrashTest, UploadsKilledAtAnyMomentLoseNoEvent) {
    constexpr int kKills = 60;
    test::ScratchDir dir;
    test::LoopbackServer server([](const test::HttpRequestSeen&) { return test::HttpReply{200, "", {}}; });
    ASSERT_TRUE(server.ok());
    // A fixed seed repeats the same pauses of 0 to 40 ms, though where each kill falls still
    // depends on how fast the child runs.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pauseUs(0, 40000);
    std::vector<std::string> logged;
    std::size_t uploads = 0, queuedAtEnd = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int names[2];
        ASSERT_EQ(::pipe(names), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(names[0]);
            Engine e;
            e.log().Capture();
            auto& web = e.AddModule(std::make_unique<WebRequests>());
            auto& a = e.AddModule(std::make_unique<Analytics>(e, dir.path()));
            a.SetUploadUrl(server.Url("/collect"));
            a.SetBatchSize(3);
            for (int n = 0;; ++n) {
                // The kill number and the counter make each name unique over the whole test, so a
                // lost event cannot be hidden by another of the same name.
                const std::string name = "r" + std::to_string(kill) + "e" + std::to_string(n);
                a.LogEvent(name);
                // Written only after LogEvent has returned, so each full name in the pipe is an
                // event that must survive. The reverse does not hold: an event may be on disk with
                // its name never sent.
                const std::string line = name + "\n";  // logged: it must not be lost
                (void)!::write(names[1], line.data(), line.size());
                web.Wait(1);
                e.Frame(0.01f);
            }
        }
        ::close(names[1]);
        char first = 0;
        // Waits for the first name, so each kill comes after at least one logged event. The byte
        // read here is put back at the front of the text below.
        ASSERT_EQ(::read(names[0], &first, 1), 1);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended in any other way would mean that the loop had failed, not that the
        // kill had struck.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the logger stopped by itself, wait status " << status;
        std::string text(1, first);
        char buffer[4096];
        // Ends when the pipe is empty, which can be seen because the child is dead and the parent
        // has closed its writing end.
        for (ssize_t n; (n = ::read(names[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        ::close(names[0]);
        std::istringstream lines(text);
        for (std::string name; std::getline(lines, name);)
            if (!lines.eof()) logged.push_back(name);  // one cut off by the kill is not known to be logged

        // A set, because a batch sent twice must not matter; being seen once is enough.
        std::set<std::string> seen;
        const auto requests = server.requests();
        uploads = requests.size();
        for (const auto& r : requests) {
            const auto body = nlohmann::json::parse(r.body);
            for (const auto& e : body["events"]) seen.insert(e["event"].get<std::string>());
        }
        // Opens the folder as the next run would, but without an upload address or frames, so it
        // loads the queue and sends nothing.
        Engine check;
        check.log().Capture();
        auto& a = check.AddModule(std::make_unique<Analytics>(check, dir.path()));
        // A kill must leave nothing for the loader to complain about, such as a torn queue line.
        ASSERT_TRUE(check.log().captured().empty()) << "after kill " << kill << ": " << check.log().captured()[0].text;
        for (const AnalyticsEvent& e : a.queued()) seen.insert(e.name);
        queuedAtEnd = a.queued().size();
        // The list grows with each kill, so events of earlier runs are checked again and a later
        // run cannot drop them unnoticed.
        for (const std::string& name : logged) ASSERT_TRUE(seen.count(name)) << name << " was lost after kill " << kill;
    }
    // More than one upload per run on average shows that the runs got as far as sending. With
    // fewer, the test could pass without trying the risky moments.
    EXPECT_GT(uploads, static_cast<std::size_t>(kKills)) << "the kills should fall during uploads";
    ::testing::Test::RecordProperty("events", static_cast<int>(logged.size()));
    ::testing::Test::RecordProperty("uploads", static_cast<int>(uploads));
    ::testing::Test::RecordProperty("queued", static_cast<int>(queuedAtEnd));
}

}  // namespace
}  // namespace engine
