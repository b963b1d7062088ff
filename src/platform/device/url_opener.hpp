#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Whether `url` may be handed to the system's opener: the scheme is http or https (in
// any letter case), followed by "://" and a host, and no byte is a space or a control
// character. On refusal `problem` says why.
bool IsWebUrl(std::string_view url, std::string* problem = nullptr);

// Opens web addresses in the system's browser by starting the opener program with the
// address as its one argument, without a shell. The program is the SPROUT_OPENER
// environment variable (a program name or path, read at each call), or xdg-open.
class UrlOpener {
public:
    explicit UrlOpener(Log& log) : log_(&log) {}
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    static std::string Command();

    // Refuses anything IsWebUrl refuses, and reports an opener that cannot be started,
    // both with a logged error; true when the opener was started (or, recording only,
    // when the address was recorded).
    bool Open(std::string_view url);

    // Runs that must not reach outside the machine (headless runs without --online)
    // start no opener: each address it would open is logged and kept in recorded().
    void SetRecordOnly(bool on) { recordOnly_ = on; }
    bool recordOnly() const { return recordOnly_; }
    const std::vector<std::string>& recorded() const { return recorded_; }

    // Collects openers that have finished, with a logged warning for one that failed;
    // never blocks.
    void Reap();
    // Waits up to `seconds` for every started opener to finish; true when all have.
    bool WaitAll(double seconds);
    std::size_t running() const { return children_.size(); }

private:
    // The backend's part (url_opener.cpp; in a browser web_url_opener.cpp): hands an
    // address that Open admitted to the opener; false, with a logged error, when it cannot.
    bool Launch(const std::string& address);

    struct Child {
        int pid;
        std::string command;
        std::string url;
    };
    Log* log_;
    std::vector<Child> children_;
    bool recordOnly_ = false;
    std::vector<std::string> recorded_;
};

}  // namespace engine
