#pragma once

// One headless run of the sprout program on the shipped content, with a settings file and
// a data folder of its own, and what it left behind: dumps, output, stored settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/sprout_process.hpp"

namespace sprout_e2e {

namespace fs = std::filesystem;
using nlohmann::json;

inline const fs::path kScripts = fs::path(SPROUT_TEST_DIR) / "e2e" / "scripts";

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class GameRun {
public:
    explicit GameRun(const std::string& name) : scratch_("sprout-e2e-" + name) {}

    fs::path folder() const { return scratch_.path(); }
    fs::path settingsFile() const { return scratch_.path() / "settings.json"; }
    void StoreSettings(const json& settings) const {
        std::ofstream(settingsFile()) << settings.dump();
    }
    json Settings() const { return json::parse(sprout_test::ReadFile(settingsFile())); }

    // Plays `script` (a file in tests/e2e/scripts) from `scene`; `extra` goes on the
    // command line too.
    const sprout_test::Outcome& Play(const std::string& scene, const std::string& script,
                                     std::vector<std::string> extra = {}) {
        const fs::path dumpFile = scratch_.path() / "dump.jsonl";
        std::vector<std::string> args{"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", scene,
                                      "--settings", settingsFile().string(), "--dump", dumpFile.string()};
        if (!script.empty()) {
            args.push_back("--input");
            args.push_back((kScripts / script).string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        outcome_ = sprout_test::RunProgram(SPROUT_BINARY, args, scratch_.path());
        dumps_.clear();
        for (const auto& line : sprout_test::SplitLines(sprout_test::ReadFile(dumpFile))) dumps_.push_back(json::parse(line));
        return outcome_;
    }

    const sprout_test::Outcome& outcome() const { return outcome_; }
    const std::vector<json>& dumps() const { return dumps_; }
    const json& dump(std::size_t i) const {
        static const json none = json::object();
        if (i < dumps_.size()) return dumps_[i];
        ADD_FAILURE() << "no dump " << i << " of " << dumps_.size();
        return none;
    }

    // The dump's object at `path`; with duplicates (cloned icons), the n-th of them.
    static const json& Object(const json& dump, const std::string& path, int n = 0) {
        if (dump.contains("objects"))
            for (const auto& o : dump["objects"])
                if (o["path"] == path && n-- == 0) return o;
        ADD_FAILURE() << "no object " << path << " in the dump of frame " << dump.value("frame", -1);
        static const json none = json::object();
        return none;
    }
    static const json& Component(const json& object, const std::string& type) {
        if (object.contains("components"))
            for (const auto& c : object["components"])
                if (c["type"] == type) return c;
        ADD_FAILURE() << "no " << type << " on " << object.value("path", "?");
        static const json none = json::object();
        return none;
    }
    static bool Shown(const json& dump, const std::string& path) {
        return Object(dump, path).value("activeInHierarchy", false);
    }

private:
    sprout_test::ScratchFolder scratch_;
    sprout_test::Outcome outcome_;
    std::vector<json> dumps_;
};

// The form of most scene tests: a script played from the hub (SceneSelection) with a
// data folder of the run's own, and lookups into the dumps. An object that is missing
// fails the test; a missing component reads as an empty object and a missing text as
// "<no text>", so the test's own expectation says what was wanted.
class HubRunTest : public ::testing::Test {
protected:
    explicit HubRunTest(const std::string& name) : game_(name), dataDir_(game_.folder() / "data") {}

    void Play(const std::string& script, std::vector<std::string> extra = {}) {
        fs::create_directories(dataDir_);
        extra.insert(extra.begin(), {"--data-dir", dataDir_.string()});
        run_ = game_.Play("SceneSelection", script, std::move(extra));
        dumps_ = game_.dumps();
    }

    static const json& Object(const json& dump, const std::string& path, int n = 0) {
        return GameRun::Object(dump, path, n);
    }
    static const json& Component(const json& object, const std::string& type) {
        static const json none = json::object();
        if (object.contains("components"))
            for (const auto& c : object.at("components"))
                if (c["type"] == type) return c;
        return none;
    }
    static bool Shown(const json& dump, const std::string& path) { return GameRun::Shown(dump, path); }
    static std::string TextOf(const json& dump, const std::string& path) {
        return Component(Object(dump, path), "Text").value("text", "<no text>");
    }
    // How many objects of the dump have this path (clones share their template's).
    static int Count(const json& dump, const std::string& path) {
        int n = 0;
        for (const auto& o : dump.value("objects", json::array())) n += o["path"] == path;
        return n;
    }

    // The analytics events the run wrote, and those of one name.
    std::vector<json> Events() const {
        std::vector<json> events;
        for (const auto& line : sprout_test::SplitLines(sprout_test::ReadFile(dataDir_ / "analytics.jsonl")))
            events.push_back(json::parse(line));
        return events;
    }
    std::vector<json> Events(const std::string& name) const {
        std::vector<json> named;
        for (const json& e : Events())
            if (e.value("event", "") == name) named.push_back(e);
        return named;
    }
    std::vector<json> LevelStarts() const { return Events("level_start"); }

    GameRun game_;
    fs::path dataDir_;
    sprout_test::Outcome run_;
    std::vector<json> dumps_;
};

}  // namespace sprout_e2e
