/*
 * Records game events and delivers them in batches to an upload address. LogEvent keeps each event
 * in memory, appends it to a log file and, when an address is set, to a queue that also lives on
 * disk. OnFrameEnd posts the front of the queue, one request at a time, and drops those events
 * only once the server has accepted them. A byte mark in a second file tells the next start how
 * much of the queue file was already accepted, so unsent events outlive the process. Without a
 * data folder everything stays in memory.
 */
#include "platform/analytics/analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/regular_file.hpp"
#include "platform/settings/atomic_file.hpp"

namespace engine {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* kLogName = "analytics.jsonl";
constexpr const char* kQueueName = "analytics-queue.jsonl";
constexpr const char* kSentName = "analytics-queue.sent";
// 64 MiB, the size limit handed to the read of the queue file at start.
constexpr std::size_t kMaxQueueBytes = 64u << 20;

// The ordered JSON type writes the keys in the order they are set here. When a parameter name
// occurs twice, the later value wins.
OrderedJson ToJson(const AnalyticsEvent& e) {
    OrderedJson params = OrderedJson::object();
    for (const auto& [k, v] : e.params) params[k] = v;
    OrderedJson j;
    j["time"] = e.time;
    j["session"] = e.session;
    j["event"] = e.name;
    j["params"] = std::move(params);
    return j;
}

// Bytes that are not UTF-8 become U+FFFD instead of stopping the write.
std::string Dump(const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

// errno when a write fails; a write that makes no progress counts as a full disk.
int WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // A signal may interrupt the write before it takes anything, and a write may take only
        // part of the data; both cases go round again from done.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

Analytics::Analytics(Engine& engine, std::filesystem::path dataDir)
    : engine_(&engine), dataDir_(std::move(dataDir)), session_(NewSessionId()) {
    // Events left by earlier runs return to the queue under the session they were logged with.
    // They do not enter events_, which holds this run's events.
    LoadQueue();
}

std::string Analytics::NewSessionId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    // Four draws of 32 bits give 32 hex digits, the lowest byte of each draw first: 0x1234abcd
    // becomes cdab3412.
    for (int i = 0; i < 4; ++i) {
        std::uint32_t bits = device();
        for (int n = 0; n < 4; ++n, bits >>= 8) {
            id += kHex[(bits >> 4) & 15];
            id += kHex[bits & 15];
        }
    }
    return id;
}

Analytics* Analytics::Of(Engine& engine) { return engine.module<Analytics>(); }

// An empty data folder gives an empty path here and in the next two, not a bare file name in the
// working directory.
std::filesystem::path Analytics::logFile() const { return dataDir_.empty() ? dataDir_ : dataDir_ / kLogName; }
std::filesystem::path Analytics::queueFile() const { return dataDir_.empty() ? dataDir_ : dataDir_ / kQueueName; }
std::filesystem::path Analytics::sentFile() const { return dataDir_.empty() ? dataDir_ : dataDir_ / kSentName; }

double Analytics::Now() const { return engine_->time().unscaledTime(); }

std::string Analytics::ToJsonLine(const AnalyticsEvent& event) { return Dump(ToJson(event)); }

std::optional<AnalyticsEvent> Analytics::FromJsonLine(std::string_view line, std::string& error) {
    // With exceptions turned off, bad input comes back as a discarded value, which the next line
    // tests.
    const OrderedJson j = OrderedJson::parse(line, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    // On a const object, operator[] with a missing key is undefined behaviour, so contains has to
    // come first each time. The session and params may be absent; time and event may not.
    if (!j.is_object() || !j.contains("time") || !j["time"].is_number() || !j.contains("event") ||
        !j["event"].is_string() || (j.contains("session") && !j["session"].is_string())) {
        error = "expected {\"time\": number, \"session\": string, \"event\": string, \"params\": {...}}";
        return std::nullopt;
    }
    AnalyticsEvent e;
    e.time = j["time"].get<double>();
    if (j.contains("session")) e.session = j["session"].get<std::string>();
    e.name = j["event"].get<std::string>();
    if (j.contains("params")) {
        if (!j["params"].is_object()) {
            error = "params is not an object";
            return std::nullopt;
        }
        for (const auto& [k, v] : j["params"].items()) {
            if (!v.is_string()) {
                error = "parameter '" + k + "' is not a string";
                return std::nullopt;
            }
            e.params.emplace_back(k, v.get<std::string>());
        }
    }
    return e;
}

void Analytics::LogEvent(std::string_view name, const std::map<std::string, std::string>& params) {
    LogEvent(name, AnalyticsParams(params.begin(), params.end()));
}

void Analytics::LogEvent(std::string_view name, AnalyticsParams params) {
    AnalyticsEvent e;
    // Rounded to thousandths, so 12.34567 is logged as 12.346.
    e.time = std::round(Now() * 1000) / 1000;
    e.session = session_;
    e.name = std::string(name);
    e.params = std::move(params);
    const std::string line = ToJsonLine(e);
    if (!dataDir_.empty()) Append(logFile(), line, logErrorLogged_);
    if (!uploadUrl_.empty()) {
        // The waiting time counts from the event that ends an empty queue; later events do not
        // restart it.
        if (queue_.empty()) queuedSince_ = Now();
        queue_.push_back(e);
        std::uint64_t end = 0;
        if (!dataDir_.empty() && queueUsable_ && Append(queueFile(), line, queueErrorLogged_, &end)) queueBytes_ = end;
        // queueEnds_ runs parallel to queue_ and gets an entry even when nothing reached the file.
        // With 300 bytes in the file, an 80-byte line including its newline ends at 380; if the
        // append fails, the entry repeats 300, so accepting that event marks no further bytes as
        // sent.
        queueEnds_.push_back(queueBytes_);
    }
    events_.push_back(std::move(e));
}

// The caller's errorLogged flag limits a run of failures to one message; a success clears it, so
// the next failure is reported again. On success, end receives the file's length after the line.
bool Analytics::Append(const std::filesystem::path& file, const std::string& line, bool& errorLogged,
                       std::uint64_t* end) {
    std::string problem;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
        problem = "cannot append to " + file.string() + ": cannot create its folder " + file.parent_path().string() +
                  ": " + ec.message();
    int fd = -1;
    if (problem.empty()) {
        // Reading is needed as well as appending, because the last byte is looked at below.
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) problem = "cannot append to " + file.string() + ": " + std::strerror(errno);
    }
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            problem = "cannot append to " + file.string() + ": " + std::strerror(errno);
        } else if (!S_ISREG(st.st_mode)) {
            problem = "cannot append to " + file.string() + ": it is not a regular file";
        } else {
            const off_t before = st.st_size;
            // A torn last line (a crash mid-write) keeps to itself: this event starts a new one.
            char last = '\n';
            if (before > 0 && ::pread(fd, &last, 1, before - 1) != 1) last = '\n';
            // If a file of 100 bytes ends in the middle of a line, a line of 40 bytes is written
            // as 42, with a newline on both sides, and end becomes 142.
            const std::string data = (last == '\n' ? "" : "\n") + line + "\n";
            int code = WriteAll(fd, data);
            if (code != 0) {
                // Whole lines or nothing: cut off what part of the line got in.
                const bool cut = ::ftruncate(fd, before) == 0;
                problem = "cannot append to " + file.string() + ": " + std::strerror(code) +
                          (cut ? "" : " (and the part written could not be taken back)");
            } else if (end) {
                *end = static_cast<std::uint64_t>(before) + data.size();
            }
        }
        // close can report a write error that came late. An earlier problem is kept, since it is
        // nearer the cause.
        if (::close(fd) != 0 && problem.empty())
            problem = "cannot append to " + file.string() + ": " + std::strerror(errno);
    }
    const bool ok = problem.empty();
    if (!ok && !errorLogged) engine_->log().Error("analytics: " + problem + "; events are kept in memory");
    errorLogged = !ok;
    return ok;
}

void Analytics::LoadQueue() {
    if (dataDir_.empty()) return;
    RemoveStaleTemporaries(queueFile());
    RemoveStaleTemporaries(sentFile());
    std::string text, error;
    switch (ReadRegularFile(queueFile(), kMaxQueueBytes, text, error)) {
        case FileRead::Missing: return;
        case FileRead::Failed:
            engine_->log().Error("analytics: cannot read the queue " + queueFile().string() + ": " + error +
                                 "; it is left as it is, and new events are queued in memory only");
            // This flag keeps Append, RewriteQueue and MarkSent away from the queue's files for
            // the rest of the run, so the unread events are not overwritten.
            queueUsable_ = false;
            return;
        case FileRead::Read: break;
    }
    // Where the accepted start ends; anything that does not read as a length inside the
    // file means none was accepted (a batch sent twice rather than one lost).
    std::uint64_t sent = 0;
    std::string mark;
    if (ReadRegularFile(sentFile(), 64, mark, error) == FileRead::Read) {
        std::uint64_t value = 0;
        auto [p, ec] = std::from_chars(mark.data(), mark.data() + mark.size(), value);
        // The number must be followed by a newline or the end of the text: "380" counts, "38x"
        // does not. A value beyond the queue's length is ignored too.
        if (ec == std::errc() && (p == mark.data() + mark.size() || *p == '\n') && value <= text.size()) sent = value;
    }

    std::string corrupt;
    int number = 0, bad = 0;
    std::uint64_t pos = 0;
    while (pos < text.size()) {
        std::size_t newline = text.find('\n', pos);
        const bool torn = newline == std::string::npos;
        if (torn) newline = text.size();
        const std::string_view line(text.data() + pos, newline - pos);
        const std::uint64_t end = torn ? newline : newline + 1;
        ++number;
        pos = end;
        // Only lines wholly inside the accepted start are skipped. With lines ending at 50, 80 and
        // 130 and a mark of 80, the first two are passed over and the third is queued; a mark of
        // 70 would queue the second again.
        if (end <= sent) {
            sentBytes_ = end;
            continue;
        }
        if (line.empty()) continue;
        std::string why;
        // A last line without its newline is not parsed, even if it happens to be complete JSON.
        if (auto e = torn ? std::nullopt : FromJsonLine(line, why)) {
            queue_.push_back(std::move(*e));
            queueEnds_.push_back(end);
            continue;
        }
        if (torn) why = "the line was cut off";
        ++bad;
        corrupt.append(line);
        corrupt += "\n";
        engine_->log().Error(queueFile().string() + ":" + std::to_string(number) + ": " + why +
                             "; the line is moved to " + kQueueName + ".corrupt");
    }
    // The offsets count the whole file, skipped and bad lines included, because the next append
    // lands after them.
    queueBytes_ = text.size();
    if (bad == 0) return;
    bool logged = false;
    std::filesystem::path aside = queueFile();
    aside += ".corrupt";
    corrupt.pop_back();  // Append adds the last newline
    // The bad lines leave the queue file only after they were saved beside it. If saving fails,
    // the file keeps them and the next start meets them again.
    if (Append(aside, corrupt, logged)) RewriteQueue();
}

// The file becomes the events still waiting. The mark goes first: a crash in between
// sends the accepted start again instead of skipping events that were not sent.
void Analytics::RewriteQueue() {
    if (dataDir_.empty() || !queueUsable_) return;
    std::error_code ec;
    std::filesystem::remove(sentFile(), ec);
    std::string text;
    queueEnds_.clear();
    for (const auto& e : queue_) {
        text += ToJsonLine(e) + "\n";
        queueEnds_.push_back(text.size());
    }
    ++queueRewrites_;
    std::string error;
    if (!WriteFileAtomically(queueFile(), text, error)) {
        engine_->log().Error("analytics: cannot rewrite " + queueFile().string() + ": " + error);
        return;
    }
    // The new file holds only waiting events, so no part of it counts as accepted.
    sentBytes_ = 0;
    queueBytes_ = text.size();
}

void Analytics::MarkSent() {
    if (dataDir_.empty() || !queueUsable_) return;
    std::string error;
    // The mark counts bytes from the start of the queue file, the same measure LoadQueue compares
    // its line ends with.
    if (!WriteFileAtomically(sentFile(), std::to_string(sentBytes_) + "\n", error))
        engine_->log().Error("analytics: cannot write " + sentFile().string() + ": " + error +
                             "; the accepted events may be sent again");
}

void Analytics::OnFrameEnd(Engine&) {
    // A finished request is settled first, so the next batch can start in the same frame, for
    // example while a flush is draining the queue.
    if (inFlight_ && inFlight_->done()) FinishUpload();
    if (inFlight_ || uploadUrl_.empty() || queue_.empty() || Now() < nextTry_) return;
    // A batch leaves on a flush request, when enough events wait for a full one, or when they have
    // waited long enough.
    if (flushRequested_ || queue_.size() >= batchSize_ || Now() - queuedSince_ >= uploadInterval_) StartUpload();
}

void Analytics::StartUpload() {
    // The events stay in the queue while the request runs. New ones join at the back, so the first
    // inFlightCount_ remain the batch when the reply comes.
    inFlightCount_ = std::min(queue_.size(), batchSize_);
    OrderedJson batch = OrderedJson::array();
    for (std::size_t i = 0; i < inFlightCount_; ++i) batch.push_back(ToJson(queue_[i]));
    OrderedJson body;
    body["events"] = std::move(batch);
    inFlight_ = WebRequest::Post(*engine_, uploadUrl_, Dump(body), "application/json");
}

void Analytics::FinishUpload() {
    const WebRequest request = std::move(*inFlight_);
    // Cleared before the result is judged, so that a failed upload does not block the next try.
    inFlight_.reset();
    const bool accepted = request.succeeded() && request.status() >= 200 && request.status() < 300;
    if (!accepted) {
        // Nothing leaves the queue on failure; the same events go out again once the retry
        // interval has passed. Only the first failure in a row is logged.
        nextTry_ = Now() + retryInterval_;
        if (!failureLogged_) {
            const std::string why = request.networkError() ? request.error()
                                                           : "the reply was HTTP " + std::to_string(request.status());
            engine_->log().Warning("analytics: upload to " + uploadUrl_ + " failed (" + why + "); " +
                                   std::to_string(queue_.size()) + " events stay queued");
        }
        failureLogged_ = true;
        return;
    }
    failureLogged_ = false;
    ++uploadsDone_;
    const std::size_t sent = std::min(inFlightCount_, queue_.size());
    // The end of the last accepted event becomes the mark, and max keeps it from moving back. In a
    // queue file of 1000 bytes, a batch ending at 400 only updates the mark, while one ending at
    // 550 passes half and has the file rewritten.
    if (sent > 0) sentBytes_ = std::max(sentBytes_, queueEnds_[sent - 1]);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(sent));
    queueEnds_.erase(queueEnds_.begin(), queueEnds_.begin() + static_cast<std::ptrdiff_t>(sent));
    queuedSince_ = Now();
    // A flush request lasts until the queue is empty, so it sends batch after batch.
    if (queue_.empty()) flushRequested_ = false;
    // Rewriting costs the waiting events; it waits until as many were accepted.
    if (queue_.empty() || sentBytes_ * 2 >= queueBytes_) RewriteQueue();
    else MarkSent();
}

}  // namespace engine
