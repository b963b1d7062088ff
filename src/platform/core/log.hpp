#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// The engine log. Info lines go out exactly as written; warnings and errors are
// prefixed "warning: " and "error: " by the console sink.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    Log();  // writes to stdout and stderr

    void Info(std::string_view text);
    void Warning(std::string_view text);
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);

    void SetSink(Sink sink);
    void Capture();  // keep entries in memory instead of printing them
    const std::vector<LogEntry>& captured() const { return captured_; }
    std::vector<std::string> Lines() const;                 // every captured text
    std::vector<std::string> Lines(LogLevel level) const;   // captured texts of one level
    void ClearCaptured() { captured_.clear(); }

    static void WriteToConsole(const LogEntry& entry);

private:
    Sink sink_;
    bool capturing_ = false;
    std::vector<LogEntry> captured_;
};

}  // namespace engine
