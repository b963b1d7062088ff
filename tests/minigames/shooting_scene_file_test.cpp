// The shooting games written as a scene file: templates, one-character letters, and the
// problems a content author sees for a bad letter.

#include <filesystem>

#include "minigames/shooting_fixture.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ShootingTest;

constexpr const char* kScene = R"json({
  "name": "Words",
  "templates": {
    "Pellet": {"name": "Pellet", "tag": "Bullet", "components": [
      {"type": "SphereCollider", "radius": 0.1}, {"type": "RigidBody", "useGravity": false}]}
  },
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": "game", "name": "Letters", "components": [
      {"type": "AlphabetManager", "gameCanvas": {"ref": "canvas"}, "winCanvas": {"ref": "win"},
       "bulletTemplate": {"template": "Pellet"}, "bulletSpawn": {"ref": "spawn"}, "power": [0, 20],
       "newBulletDelay": 0.1, "displayText": {"ref": "Canvas/Counter", "component": "Text"},
       "displayString": "{char}/{word}"},
      {"type": "Level", "number": 1, "objects": [{"ref": "h"}, {"ref": "i"}]}],
     "children": [{"id": "spawn", "name": "Spawn", "position": [0, 0, 0.5]}]},
    {"id": "canvas", "name": "Canvas", "children": [{"name": "Counter", "components": [{"type": "Text"}]}]},
    {"id": "win", "name": "Win"},
    {"id": "h", "name": "H", "position": [-1, 0, 5], "components": [
      {"type": "BoxCollider"}, {"type": "Alphabet", "character": "H", "stick": true}]},
    {"id": "i", "name": "I", "position": [1, 0, 5], "components": [
      {"type": "BoxCollider"}, {"type": "Alphabet", "character": "I"}]}
  ]
})json";

class ShootingSceneFileTest : public ShootingTest {
protected:
    // The base constructor runs first, so the queued component types are registered before the
    // source is made.
    ShootingSceneFileTest() : source(std::filesystem::path(SPROUT_TEST_DIR) / "fixtures" / "content", engine.log()) {}

    // Clears the earlier problems so that each call reports only its own. The scene is null when
    // the text is refused, and the given file name starts each problem's location.
    std::unique_ptr<Scene> Build(const std::string& text) {
        problems.clear();
        return source.BuildFromText(engine, text, "words.scene.json", problems);
    }
    std::string Problems() const {
        std::string all;
        for (const auto& p : problems) all += p.ToString() + "\n";
        return all;
    }

    SceneFileSource source;
    std::vector<LoadProblem> problems;
};

TEST_F(ShootingSceneFileTest, AWrittenLetterGameSpellsItsWord) {
    auto scene = Build(kScene);
    ASSERT_TRUE(scene) << Problems();
    engine.ReplaceScene(std::move(scene));
    Frames(1);
    auto* game = engine.scene().FindFirst<AlphabetManager>();
    ASSERT_NE(game, nullptr);
    game->Play(1);
    // StartRange is not used here, so the fixture's camera is still null, and AimAt, called
    // through ShootAt, would dereference it.
    camera = engine.scene().FindFirst<Camera>();
    // The order of the shots spells the word. Each ShootAt flies for 0.5 s: at speed 20 the
    // letters are reached in about 0.25 s, and the next bullet, due after 0.1 s, is ready for the
    // second shot.
    for (const char* name : {"H", "I"}) ShootAt(*game, *engine.scene().Find(name));
    EXPECT_EQ(game->word, "HI");
    // The counter shows the last letter hit, then the word so far, following "{char}/{word}".
    EXPECT_EQ(engine.scene().FindByPath("Canvas/Counter")->GetComponent<Text>()->text, "I/HI");
    EXPECT_FALSE(game->isPlaying);
}

TEST_F(ShootingSceneFileTest, ALetterThatIsNotOneCharacterIsAProblemThatSaysWhere) {
    struct Case {
        const char* written;
        const char* message;
    };
    // The last case is one character to a reader, but its four UTF-8 bytes encode a code point
    // above U+FFFF, which one char16_t cannot hold.
    for (const Case& c : {Case{"\"HI\"", "expected one character, got \"HI\""}, Case{"7", "expected a string"},
                          Case{"\"\xF0\x9F\x8D\x8E\"", "does not fit in 16 bits"}}) {
        std::string text = kScene;
        const std::string letter = "\"character\": \"I\"";
        text.replace(text.find(letter), letter.size(), std::string("\"character\": ") + c.written);
        EXPECT_FALSE(Build(text)) << c.written;
        const std::string all = Problems();
        EXPECT_NE(all.find("words.scene.json:/objects/5/components/1/character"), std::string::npos) << all;
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace game
