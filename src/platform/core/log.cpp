/*
 * Sends each log entry to one of two places: an in-memory list while capturing, or the current
 * sink otherwise. The level calls all end in Write, which makes that choice, and the console
 * writer is the sink a new log starts with.
 */
#include "platform/core/log.hpp"

#include <cstdio>

namespace engine {

Log::Log() : sink_(&Log::WriteToConsole) {}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    // The text is copied, so the caller's view need not outlive the call.
    LogEntry entry{level, std::string(text)};
    if (capturing_) {
        captured_.push_back(std::move(entry));
        return;
    }
    // An empty sink is allowed and silences the log.
    if (sink_) sink_(entry);
}

// Also ends capturing; entries captured earlier stay until ClearCaptured.
void Log::SetSink(Sink sink) {
    sink_ = std::move(sink);
    capturing_ = false;
}

// The sink is kept but gets nothing while capturing is on.
void Log::Capture() { capturing_ = true; }

std::vector<std::string> Log::Lines() const {
    std::vector<std::string> lines;
    for (const auto& e : captured_) lines.push_back(e.text);
    return lines;
}

std::vector<std::string> Log::Lines(LogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& e : captured_)
        if (e.level == level) lines.push_back(e.text);
    return lines;
}

void Log::WriteToConsole(const LogEntry& entry) {
    switch (entry.level) {
        case LogLevel::Info:
            // Written by length, so the text goes out whole even if it holds a zero byte.
            std::fwrite(entry.text.data(), 1, entry.text.size(), stdout);
            std::fputc('\n', stdout);
            // Flushed per line because stdout may be buffered, which would let later stderr output
            // appear ahead of it.
            std::fflush(stdout);
            break;
        case LogLevel::Warning:
            std::fprintf(stderr, "warning: %s\n", entry.text.c_str());
            break;
        case LogLevel::Error:
            std::fprintf(stderr, "error: %s\n", entry.text.c_str());
            break;
    }
}

}  // namespace engine
