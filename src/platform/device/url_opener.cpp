/*
 * Runs the opener as a child process and follows it until it ends. Launch spawns it and records it
 * in children_; Reap collects exit statuses without blocking and drops the finished entries.
 * WaitAll repeats Reap until the list is empty or its time is up.
 */
#include "platform/device/url_opener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/log.hpp"

extern char** environ;

namespace engine {

std::string UrlOpener::Command() {
    const char* opener = std::getenv("SPROUT_OPENER");
    // A variable that is set but empty counts as unset.
    return opener && *opener ? opener : "xdg-open";
}

// One pass without blocking; openers still running are left to run on.
UrlOpener::~UrlOpener() { Reap(); }

bool UrlOpener::Launch(const std::string& address) {
    const std::string command = Command();
    char* argv[] = {const_cast<char*>(command.c_str()), const_cast<char*>(address.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, command.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number rather than setting errno, hence strerror(error).
    if (error != 0) {
        log_->Error("could not start the web opener '" + command + "' for '" + address + "': " + std::strerror(error));
        return false;
    }
    children_.push_back({pid, command, address});
    return true;
}

void UrlOpener::Reap() {
    std::erase_if(children_, [this](const Child& child) {
        int status = 0;
        const pid_t r = waitpid(child.pid, &status, WNOHANG);
        // With WNOHANG, 0 means the child is still running, so its entry stays.
        if (r == 0) return false;
        if (r == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            const std::string how = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                                      : "was ended by signal " + std::to_string(WTERMSIG(status));
            log_->Warning("the web opener '" + child.command + "' for '" + child.url + "' " + how);
        }
        // errno is read only when waitpid did not return this child. ECHILD means there is no such
        // child left to collect, so the entry goes without a warning.
        return r == child.pid || errno == ECHILD;
    });
}

bool UrlOpener::WaitAll(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Reap();
        if (children_.empty()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace engine
