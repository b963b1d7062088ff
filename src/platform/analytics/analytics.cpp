#include "platform/analytics/analytics.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/settings/atomic_file.hpp"

namespace engine {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* kLogName = "analytics.jsonl";
constexpr const char* kQueueName = "analytics-queue.jsonl";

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

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Analytics::Analytics(Engine& engine, std::filesystem::path dataDir)
    : engine_(&engine), dataDir_(std::move(dataDir)), session_(NewSessionId()) {
    LoadQueue();
}

std::string Analytics::NewSessionId() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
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

std::filesystem::path Analytics::logFile() const { return dataDir_.empty() ? dataDir_ : dataDir_ / kLogName; }
std::filesystem::path Analytics::queueFile() const { return dataDir_.empty() ? dataDir_ : dataDir_ / kQueueName; }

double Analytics::Now() const { return engine_->time().unscaledTime(); }

std::string Analytics::ToJsonLine(const AnalyticsEvent& event) { return Dump(ToJson(event)); }

std::optional<AnalyticsEvent> Analytics::FromJsonLine(std::string_view line, std::string& error) {
    const OrderedJson j = OrderedJson::parse(line, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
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
    e.time = std::round(Now() * 1000) / 1000;
    e.session = session_;
    e.name = std::string(name);
    e.params = std::move(params);
    const std::string line = ToJsonLine(e);
    if (!dataDir_.empty()) Append(logFile(), line, logErrorLogged_);
    if (!uploadUrl_.empty()) {
        if (queue_.empty()) queuedSince_ = Now();
        queue_.push_back(e);
        if (!dataDir_.empty()) Append(queueFile(), line, queueErrorLogged_);
    }
    events_.push_back(std::move(e));
}

bool Analytics::Append(const std::filesystem::path& file, const std::string& line, bool& errorLogged) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    int error = errno;
    if (ok) {
        ok = WriteAll(fd, line + "\n");
        error = errno;
        ok = (::close(fd) == 0) && ok;
    }
    if (!ok && !errorLogged) {
        engine_->log().Error("analytics: cannot append to " + file.string() + ": " + std::strerror(error) +
                             "; events are kept in memory");
    }
    errorLogged = !ok;
    return ok;
}

void Analytics::LoadQueue() {
    if (dataDir_.empty()) return;
    std::ifstream in(queueFile(), std::ios::binary);
    if (!in) return;
    std::string line, corrupt;
    int number = 0, bad = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        std::string error;
        if (auto e = FromJsonLine(line, error)) {
            queue_.push_back(std::move(*e));
            continue;
        }
        ++bad;
        corrupt += line + "\n";
        engine_->log().Error(queueFile().string() + ":" + std::to_string(number) + ": " + error +
                             "; the line is moved to " + kQueueName + ".corrupt");
    }
    in.close();
    if (bad == 0) return;
    bool logged = false;
    std::filesystem::path aside = queueFile();
    aside += ".corrupt";
    corrupt.pop_back();  // Append adds the last newline
    if (Append(aside, corrupt, logged)) RewriteQueue();
}

void Analytics::RewriteQueue() {
    if (dataDir_.empty()) return;
    std::string text;
    for (const auto& e : queue_) text += ToJsonLine(e) + "\n";
    std::string error;
    if (!WriteFileAtomically(queueFile(), text, error))
        engine_->log().Error("analytics: cannot rewrite " + queueFile().string() + ": " + error);
}

void Analytics::OnFrameEnd(Engine&) {
    if (inFlight_ && inFlight_->done()) FinishUpload();
    if (inFlight_ || uploadUrl_.empty() || queue_.empty() || Now() < nextTry_) return;
    if (flushRequested_ || queue_.size() >= batchSize_ || Now() - queuedSince_ >= uploadInterval_) StartUpload();
}

void Analytics::StartUpload() {
    inFlightCount_ = std::min(queue_.size(), batchSize_);
    OrderedJson batch = OrderedJson::array();
    for (std::size_t i = 0; i < inFlightCount_; ++i) batch.push_back(ToJson(queue_[i]));
    OrderedJson body;
    body["events"] = std::move(batch);
    inFlight_ = WebRequest::Post(*engine_, uploadUrl_, Dump(body), "application/json");
}

void Analytics::FinishUpload() {
    const WebRequest request = std::move(*inFlight_);
    inFlight_.reset();
    const bool accepted = request.succeeded() && request.status() >= 200 && request.status() < 300;
    if (!accepted) {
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
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(inFlightCount_));
    queuedSince_ = Now();
    if (queue_.empty()) flushRequested_ = false;
    RewriteQueue();
}

}  // namespace engine
