// Every shipped scene with narration captions has the words of its narration beside the
// sound, where the captions read them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/all_types.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "viz/narration_caption.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Builds the scenes of the shipped build list one by one and follows three links in them: from a
// caption to its sound, from the sound's clip path to a text file, and from that text to at least
// one sentence. A scene that fails to build ends the test, while a caption without a sound ends
// the check of that object alone, since the assertion returns from the lambda.
TEST(ShippedCaptions, EveryCaptionedNarrationHasItsWords) {
    RegisterAllTypes();
    engine::Engine engine;
    engine.log().Capture();
    engine::SceneFileSource source(SPROUT_CONTENT_DIR, engine.log());
    int captioned = 0;
    for (const std::string& name : source.buildList().scenes) {
        std::string error;
        auto scene = source.Build(engine, name, error);
        ASSERT_TRUE(scene) << error;
        scene->ForEachObject([&](engine::GameObject& object) {
            auto* caption = object.GetComponent<game::NarrationCaption>();
            if (!caption) return;
            ++captioned;
            engine::AudioSource* sound = caption->narration.get();
            ASSERT_NE(sound, nullptr) << name << ": " << object.path() << " has no narration";
            fs::path words = fs::path(SPROUT_CONTENT_DIR) / sound->clip.path;
            // The words lie next to the clip under the same name: a clip "a/b.wav" needs
            // "a/b.txt".
            words.replace_extension(".txt");
            EXPECT_TRUE(fs::is_regular_file(words)) << name << ": " << words;
            std::ostringstream text;
            text << std::ifstream(words).rdbuf();
            EXPECT_FALSE(game::NarrationCaption::Sentences(text.str()).empty()) << words;
        });
    }
    // Without this count the test would pass on content in which no caption was found.
    EXPECT_GT(captioned, 0);
}

}  // namespace
}  // namespace app
