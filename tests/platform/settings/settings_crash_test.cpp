/*
 * Kills a process again and again while it rewrites one settings file, and checks that each kill
 * leaves exactly one complete write. The child loops over setting values and flushing; the parent
 * waits on a pipe for the first flush, sleeps up to 3 ms, sends SIGKILL and parses what is on
 * disk. The file carries over between rounds, so the counter has to grow each time.
 */
#include "platform/settings/settings_store.hpp"

#include "platform/core/log.hpp"
#include "platform/settings/scratch_dir.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 50;
constexpr int kKills = 250;

// Runs in a forked child until it is killed. Each write sets every key to the next
// counter value, so a file holding parts of two writes shows as keys that disagree.
// Tells the parent through `ready_fd` once its first write is on disk.
[[noreturn]] void RunWriter(const fs::path& file, int ready_fd) {
    Log log;
    log.Capture();
    SettingsStore store = SettingsStore::Open(file, log);
    // Any log line here means that the store complained about the file the previous kill left; the
    // exit code reaches the parent in the wait status.
    if (!log.captured().empty()) ::_exit(2);
    int n = store.GetInt("counter");
    bool told = false;
    for (;;) {
        ++n;
        for (int k = 0; k < kKeys; ++k) store.SetInt("k" + std::to_string(k), n);
        store.SetInt("counter", n);
        store.SetInt("sum", n * kKeys);
        store.SetFloat("half", static_cast<float>(n) * 0.5f);
        store.SetString("tag", "write " + std::to_string(n));
        if (!store.Flush()) ::_exit(3);
        if (!told) {
            char byte = 1;
            // Sent only after a successful flush, so a byte in the pipe proves that a file of this
            // writer exists.
            if (::write(ready_fd, &byte, 1) != 1) ::_exit(4);
            ::close(ready_fd);
            told = true;
        }
    }
}

// Checks that `text` is one complete write and gives its counter.
::testing::AssertionResult IsWholeWrite(const std::string& text, int& counter) {
    auto fail = [&](const std::string& why) {
        return ::testing::AssertionFailure() << why << "; the file starts: " << text.substr(0, 200);
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
        counter = doc.at("int").at("counter").get<int>();
        const auto& ints = doc.at("int");
        // The 50 k keys plus counter and sum make 52, so an extra key is caught even when all
        // values agree.
        if (ints.size() != kKeys + 2) return fail("wrong number of int keys: " + std::to_string(ints.size()));
        for (int k = 0; k < kKeys; ++k) {
            int value = ints.at("k" + std::to_string(k)).get<int>();
            if (value != counter)
                return fail("k" + std::to_string(k) + " is " + std::to_string(value) + ", counter is " +
                            std::to_string(counter));
        }
        if (ints.at("sum").get<int>() != counter * kKeys) return fail("sum disagrees");
        // The same float expression as in the writer, so an exact comparison holds if the store
        // keeps floats exactly.
        if (doc.at("float").at("half").get<float>() != static_cast<float>(counter) * 0.5f)
            return fail("half disagrees");
        if (doc.at("string").at("tag").get<std::string>() != "write " + std::to_string(counter))
            return fail("tag disagrees");
    } catch (const nlohmann::json::exception& e) {
        return fail(std::string("not a whole write: ") + e.what());
    }
    return ::testing::AssertionSuccess();
}

TEST(SettingsCrashSafety, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    test::ScratchDir dir;
    const fs::path file = dir / "settings.json";
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> pause_us(0, 3000);

    int last = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0) << "fork failed";
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(file, fds[1]);
        }
        ::close(fds[1]);
        char byte = 0;
        ssize_t got;
        // Yields 1 after the first flush, or 0 at end of file if the writer exited before it. The
        // parent has closed its own write end, or that end of file would never come.
        do got = ::read(fds[0], &byte, 1);
        while (got < 0 && errno == EINTR);
        ::close(fds[0]);

        if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(pause_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Reaped before got is checked, so a failed round leaves no zombie and its message can
        // show the status.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(got, 1) << "the writer failed before its first write, wait status " << status;
        // A writer that stopped at one of its own _exit calls after the first write is caught
        // here, since it was not ended by the signal.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, wait status " << status;

        int counter = 0;
        ASSERT_TRUE(IsWholeWrite(test::ReadText(file), counter)) << "after kill " << kill;
        // Each writer continues from the stored counter and wrote at least once.
        ASSERT_GT(counter, last) << "after kill " << kill;
        last = counter;
    }

    // Killed writers may leave temporaries behind; the store still opens cleanly.
    Log log;
    log.Capture();
    SettingsStore store = SettingsStore::Open(file, log);
    EXPECT_EQ(store.GetInt("counter"), last);
    EXPECT_TRUE(log.captured().empty());
    ::testing::Test::RecordProperty("writes", last);
}

}  // namespace
}  // namespace engine
