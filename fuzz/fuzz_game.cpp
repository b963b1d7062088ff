/*
 * Reads every scene in the content folder's build list into memory once, then hands out those
 * texts and fresh headless engines. Type registration comes first, before any engine is made. A
 * missing or unreadable scene ends the process through Fail, so a constructed Game has at least
 * one text.
 */
#include "fuzz_game.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/all_types.hpp"
#include "app/headless_runner.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/core/log.hpp"
#include "platform/core/regular_file.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace fuzz {

void Fail(const std::string& why) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", why.c_str());
    std::abort();
}

Game::Game() : content_(SPROUT_FUZZ_CONTENT_DIR) {
    app::RegisterAllTypes();
    app::AddUiScriptTargets();
    engine::Log quiet;
    quiet.Capture();
    engine::SceneFileSource source(content_, quiet);
    scenes_ = source.buildList().scenes;
    for (const std::string& name : scenes_) {
        std::string text, error;
        // Each scene file may hold up to 64 MiB (64 shifted left by 20 bits).
        if (engine::ReadRegularFile(content_ / engine::SceneFileSource::ScenePath(name), 64u << 20, text, error) !=
            engine::FileRead::Read)
            Fail("the shipped scene " + name + " cannot be read: " + error);
        texts_.push_back(std::move(text));
    }
    if (scenes_.empty()) Fail("the build list names no scene");
}

// Any index is accepted: with three scenes, 7 gives text 1. The constructor's check for an empty
// list keeps the divisor above zero.
std::string Game::SceneText(std::size_t index) const { return texts_[index % texts_.size()]; }

std::unique_ptr<engine::Engine> Game::NewEngine(std::uint32_t seed) const {
    auto e = std::make_unique<engine::Engine>(seed);
    // Nothing kept: a scene that logs every frame must not fill the memory.
    e->log().SetSink([](const engine::LogEntry&) {});
    app::Options options;
    options.content = content_;
    app::AddHeadlessModules(*e, options);
    e->SetSceneSource(std::make_unique<engine::SceneFileSource>(content_, e->log()));
    return e;
}

}  // namespace fuzz
