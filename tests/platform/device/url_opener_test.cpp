/*
 * Checks which addresses count as web addresses and how UrlOpener hands them to an external
 * program. The fixture replaces that program with a shell script, chosen through SPROUT_OPENER,
 * that records what it was given. Open validates and starts the script, WaitAll waits for it to
 * finish, and only then can the record or the exit status be checked. Application is tested on top
 * of the same script, and the last test covers the mode that records addresses and starts nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/core/engine.hpp"
#include "platform/device/application.hpp"
#include "platform/device/url_opener.hpp"
#include "platform/settings/scratch_dir.hpp"

namespace engine {
namespace {

TEST(WebUrl, AcceptsOnlyHttpAndHttpsAddresses) {
    const struct {
        const char* url;
        const char* problem;  // nullptr: accepted
    } cases[] = {
        {"http://example.com", nullptr},
        {"https://example.com/path?q=1#top", nullptr},
        {"HTTPS://Example.COM", nullptr},
        {"http://user@host:8080/", nullptr},
        {"http://[::1]:8080/x", nullptr},
        {"https://example.com/?q=`id`&x=$HOME;rm", nullptr},
        {"file:///etc/passwd", "scheme 'file' is not http or https"},
        {"javascript:alert(1)", "scheme 'javascript' is not http or https"},
        {"ftp://example.com", "scheme 'ftp'"},
        {"httpx://example.com", "scheme 'httpx'"},
        {"-flag", "no scheme"},
        {"--new-window=http://x", "scheme '--new-window=http'"},
        {"", "no scheme"},
        {"example.com", "no scheme"},
        {"http://x y", "space"},
        {"http://x\ny", "control character"},
        {"http://x\ty", "control character"},
        {"http://x\x7f", "control character"},
        {"http:example.com", "not followed by //"},
        {"http:/example.com", "not followed by //"},
        {"http://", "no host"},
        {"https:///path", "no host"},
        {"http://:80/", "no host"},
        {"http://user@/", "no host"},
        {"http://[]/", "no host"},
    };
    for (const auto& c : cases) {
        std::string problem;
        // The message is printed when a good address is refused, so a failure here says why.
        const bool ok = IsWebUrl(c.url, &problem);
        if (!c.problem) {
            EXPECT_TRUE(ok) << c.url << ": " << problem;
        } else {
            EXPECT_FALSE(ok) << c.url;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.url << ": " << problem;
        }
    }
}

// Points SPROUT_OPENER at a script that writes its argument count and each argument,
// one a line, into a file.
class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest() {
        engine.log().Capture();
        script = dir / "opener.sh";
        record = dir / "record.txt";
        // Each run appends, so several opens add up in one record. The exit status comes from
        // OPENER_STATUS, or 0 when that is not set, which lets a test make the opener fail without
        // another script.
        test::WriteText(script, "#!/bin/sh\n"
                                "printf '%s\\n' \"$#\" >> '" + record.string() + "'\n"
                                "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '" + record.string() + "'; done\n"
                                "exit \"${OPENER_STATUS:-0}\"\n");
        ::chmod(script.c_str(), 0755);
        ::setenv("SPROUT_OPENER", script.c_str(), 1);
    }
    // Environment variables belong to the whole process, so without this later tests would start
    // this fixture's script after its directory is gone.
    ~UrlOpenerTest() override {
        ::unsetenv("SPROUT_OPENER");
        ::unsetenv("OPENER_STATUS");
    }
    std::string Recorded() { return test::ReadText(record); }

    test::ScratchDir dir;
    // Declaration order matters below: `opener` is built from the engine's log, so it must come
    // after `engine`, and it is then destroyed first.
    std::filesystem::path script, record;
    Engine engine;
    UrlOpener opener{engine.log()};
};

TEST_F(UrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
    // A shell would expand ${IFS} to white space and run `touch pwned`. Writing it this way keeps
    // real spaces out of the address, which would be refused before reaching the opener.
    const std::string spaceless = "https://example.com/?q=`touch${IFS}pwned`&x=$(touch${IFS}pwned);touch${IFS}pwned";
    // One opener at a time, so their records cannot interleave.
    ASSERT_TRUE(opener.Open(spaceless));
    ASSERT_TRUE(opener.WaitAll(10));
    ASSERT_TRUE(opener.Open("http://localhost:8080/a"));
    ASSERT_TRUE(opener.WaitAll(10));
    // Each run leaves the argument count and then the bracketed arguments, so "1" followed by one
    // line proves that the address was neither split nor expanded.
    EXPECT_EQ(Recorded(), "1\n[" + spaceless + "]\n1\n[http://localhost:8080/a]\n");
    // Looks in both the scratch directory and the working directory, as a command run by a shell
    // would create the file in the latter.
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(engine.log().captured().empty());
}

TEST_F(UrlOpenerTest, RefusedAddressesNeverReachTheOpener) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://x y", "-flag"}) {
        engine.log().ClearCaptured();
        EXPECT_FALSE(opener.Open(url)) << url;
        auto errors = engine.log().Lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << url;
        EXPECT_NE(errors[0].find(std::string("not opening '") + url + "'"), std::string::npos) << errors[0];
    }
    EXPECT_EQ(opener.running(), 0u);
    // The script creates this file on its first run, so its absence shows that no opener ran, even
    // briefly.
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(UrlOpenerTest, ReportsAnOpenerThatCannotStartOrFails) {
    ::setenv("SPROUT_OPENER", (dir / "no-such-opener").c_str(), 1);
    // A program that cannot be started is known at once: Open itself returns false and logs an
    // error.
    EXPECT_FALSE(opener.Open("https://example.com"));
    auto errors = engine.log().Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("could not start the web opener"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("no-such-opener"), std::string::npos) << errors[0];

    ::setenv("SPROUT_OPENER", script.c_str(), 1);
    ::setenv("OPENER_STATUS", "3", 1);
    // Here the start succeeds, so Open returns true. The exit status 3 is known only once the
    // process ends, so the warning is looked for after WaitAll.
    ASSERT_TRUE(opener.Open("https://example.com"));
    ASSERT_TRUE(opener.WaitAll(10));
    auto warnings = engine.log().Lines(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("exited with status 3"), std::string::npos) << warnings[0];
}

TEST_F(UrlOpenerTest, DefaultsToXdgOpen) {
    ::unsetenv("SPROUT_OPENER");
    EXPECT_EQ(UrlOpener::Command(), "xdg-open");
    ::setenv("SPROUT_OPENER", "", 1);
    EXPECT_EQ(UrlOpener::Command(), "xdg-open");
}

TEST_F(UrlOpenerTest, ApplicationOpensQuitsAndKeepsItsVersion) {
    // Application has an opener of its own, apart from the fixture's `opener`, so the wait below
    // must go through app.opener().
    Application& app = engine.AddModule(std::make_unique<Application>(engine, "1.4.0"));
    EXPECT_EQ(Application::Of(engine), &app);
    EXPECT_EQ(app.version(), "1.4.0");
    app.SetVersion("2.0.1");
    EXPECT_EQ(app.version(), "2.0.1");

    EXPECT_TRUE(app.OpenURL("https://example.com/help"));
    // A mailto address is refused, so the record holds only the first address.
    EXPECT_FALSE(app.OpenURL("mailto:someone@example.com"));
    ASSERT_TRUE(app.opener().WaitAll(10));
    EXPECT_EQ(Recorded(), "1\n[https://example.com/help]\n");

    EXPECT_FALSE(engine.quitRequested());
    app.Quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(UrlOpenerRecording, RecordsInsteadOfStartingTheOpener) {
    test::ScratchDir dir;
    // The script would create this file, so it must still be missing at the end. This test does
    // not use the fixture and sets and removes SPROUT_OPENER itself.
    const std::filesystem::path marker = dir / "started";
    const std::filesystem::path opener = dir / "opener.sh";
    test::WriteText(opener, "#!/bin/sh\necho \"$1\" > " + marker.string() + "\n");
    ::chmod(opener.c_str(), 0755);
    ::setenv("SPROUT_OPENER", opener.c_str(), 1);
    Log log;
    log.Capture();
    UrlOpener urls(log);
    // Recording replaces only the start of the program. Validation still runs, so the file address
    // below is refused with an error and is missing from recorded().
    urls.SetRecordOnly(true);
    EXPECT_TRUE(urls.Open("https://example.com/about"));
    EXPECT_FALSE(urls.Open("file:///etc/passwd"));
    EXPECT_EQ(urls.running(), 0u);
    EXPECT_EQ(urls.recorded(), std::vector<std::string>{"https://example.com/about"});
    EXPECT_EQ(log.Lines(LogLevel::Info),
              std::vector<std::string>{"web opener not started (an offline run): it would open https://example.com/about"});
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    ::unsetenv("SPROUT_OPENER");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace engine
