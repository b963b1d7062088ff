#pragma once

// A headless engine as the runner builds it, with a captured log, and scripts played
// against it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_runner.hpp"
#include "app/input_script.hpp"
#include "app/script_player.hpp"
#include "platform/core/engine.hpp"

namespace app::test {

inline constexpr float kDt = 0.02f;

// Lines joined for readable failure output.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

inline ScriptTimeline Schedule(std::string_view script, float dt = kDt) {
    InputScript parsed;
    std::vector<std::string> errors;
    ScriptTimeline timeline;
    bool ok = ParseInputScript(script, "test.txt", parsed, errors) && ScheduleScript(parsed, dt, timeline, errors);
    EXPECT_TRUE(ok) << Joined(errors);
    return timeline;
}

class HeadlessEngineTest : public ::testing::Test {
protected:
    HeadlessEngineTest() {
        engine.log().Capture();
        AddHeadlessModules(engine, Options{});
    }

    // Replaces the scene with one built by fill.
    template <class Fill>
    void Load(Fill fill, std::string name = "Test") {
        auto s = std::make_unique<engine::Scene>(engine, std::move(name));
        fill(*s);
        engine.ReplaceScene(std::move(s));
    }

    // Plays the script to its end and one frame more (or `frames`), returning the log.
    std::vector<std::string> Play(std::string_view script, std::int64_t frames = -1) {
        player = std::make_unique<ScriptPlayer>(engine, Schedule(script));
        if (dumpSink) player->SetDumpSink(dumpSink);
        player->Run(frames < 0 ? player->defaultFrames() : frames, kDt);
        return engine.log().Lines();
    }

    std::vector<std::string> Errors() { return engine.log().Lines(engine::LogLevel::Error); }

    engine::Engine engine{0};
    std::unique_ptr<ScriptPlayer> player;
    ScriptPlayer::DumpSink dumpSink;
};

}  // namespace app::test
