#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine_module.hpp"
#include "platform/net/web_request.hpp"

namespace engine {

class Engine;

// The event logged when a level starts.
inline constexpr std::string_view kLevelStartEvent = "level_start";

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsEvent {
    double time = 0;  // seconds of unscaled time since the run started, to the millisecond
    std::string session;  // which run logged it
    std::string name;
    AnalyticsParams params;
    bool operator==(const AnalyticsEvent&) const = default;
};

// Usage analytics. Every event is kept in memory and, with a data directory, appended
// as one JSON line {"time": ..., "session": ..., "event": ..., "params": {...}} to
// analytics.jsonl there (written and flushed per event; without a data directory
// nothing is written). An append that fails leaves the file as it was, and one that
// finds the file ending in a torn line (an earlier crash) starts a new line first.
//
// With an upload address, events also wait in a queue that is sent in batches as a
// POST of {"events": [...]}. The queue is kept on disk (analytics-queue.jsonl in the
// data directory) until a 2xx reply. Accepted events are marked by the length of the
// file's accepted start, kept in analytics-queue.sent; the file is rewritten without
// them only once they make up half of it, so an upload costs the same however long the
// queue is. A crash between the two at worst sends a batch again; it never loses one.
// A batch goes when `batchSize` events wait, when the oldest has waited
// `uploadInterval` seconds, or on Flush; after a failed upload the next try waits
// `retryInterval` seconds. A queue left by an earlier run is picked up when the module
// is made; lines of it that do not parse are moved to analytics-queue.jsonl.corrupt
// with a logged error.
class Analytics : public EngineModule {
public:
    explicit Analytics(Engine& engine, std::filesystem::path dataDir = {});

    static Analytics* Of(Engine& engine);

    void LogEvent(std::string_view name, AnalyticsParams params = {});
    void LogEvent(std::string_view name, std::initializer_list<std::pair<std::string, std::string>> params) {
        LogEvent(name, AnalyticsParams(params));
    }
    void LogEvent(std::string_view name, const std::map<std::string, std::string>& params);

    // This run's events, in order.
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    std::size_t eventCount() const { return events_.size(); }

    const std::filesystem::path& dataDir() const { return dataDir_; }
    std::filesystem::path logFile() const;    // empty without a data directory
    std::filesystem::path queueFile() const;  // empty without a data directory
    std::filesystem::path sentFile() const;   // empty without a data directory

    // Uploads: an http or https address, or empty for none.
    // Names the run in every event; a new random id by default.
    const std::string& session() const { return session_; }
    void SetSession(std::string session) { session_ = std::move(session); }
    static std::string NewSessionId();

    void SetUploadUrl(std::string url) { uploadUrl_ = std::move(url); }
    const std::string& uploadUrl() const { return uploadUrl_; }
    void SetBatchSize(std::size_t events) { batchSize_ = events > 0 ? events : 1; }
    void SetUploadInterval(float seconds) { uploadInterval_ = seconds; }
    void SetRetryInterval(float seconds) { retryInterval_ = seconds; }
    // Sends what waits, batch after batch, from the next frame's end, without waiting
    // for a full batch (a retry still waits its interval).
    void Flush() { flushRequested_ = true; }
    const std::deque<AnalyticsEvent>& queued() const { return queue_; }
    int queueRewrites() const { return queueRewrites_; }  // whole rewrites of the queue file
    bool uploading() const { return inFlight_.has_value(); }
    int uploadsDone() const { return uploadsDone_; }

    void OnFrameEnd(Engine&) override;

    // One event as a JSON line (without the newline), and back.
    static std::string ToJsonLine(const AnalyticsEvent& event);
    static std::optional<AnalyticsEvent> FromJsonLine(std::string_view line, std::string& error);

private:
    double Now() const;
    // Appends `line` and a newline, or leaves the file as it was; `end` is the file's
    // length after it.
    bool Append(const std::filesystem::path& file, const std::string& line, bool& errorLogged,
                std::uint64_t* end = nullptr);
    void LoadQueue();
    void RewriteQueue();
    void MarkSent();
    void StartUpload();
    void FinishUpload();

    Engine* engine_;
    std::filesystem::path dataDir_;
    std::vector<AnalyticsEvent> events_;
    std::deque<AnalyticsEvent> queue_;
    std::deque<std::uint64_t> queueEnds_;  // where each queued event's line ends in the queue file
    std::uint64_t sentBytes_ = 0;          // the queue file's start that was accepted
    std::uint64_t queueBytes_ = 0;         // the queue file's length
    bool queueUsable_ = true;              // false once the queue file could not be read
    int queueRewrites_ = 0;
    std::string uploadUrl_;
    std::size_t batchSize_ = 20;
    float uploadInterval_ = 30;
    float retryInterval_ = 60;
    double queuedSince_ = 0;   // when the oldest waiting event joined the queue
    double nextTry_ = 0;       // no upload before this time
    bool flushRequested_ = false;
    std::string session_;
    std::optional<WebRequest> inFlight_;
    std::size_t inFlightCount_ = 0;
    int uploadsDone_ = 0;
    bool failureLogged_ = false;
    bool logErrorLogged_ = false;
    bool queueErrorLogged_ = false;
};

}  // namespace engine
