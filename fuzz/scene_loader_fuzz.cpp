// libFuzzer target for the scene loader, with every engine and game type the program
// registers. Any text must give a scene or one-line problems; a scene that loads is
// started, its objects and templates cloned, and a few frames stepped with a tap.
//
//   build-fuzz/fuzz/scene_loader_fuzz -dict=fuzz/scene.dict fuzz/corpus/scene_loader
//       content/scenes tests/fixtures/scenes fuzz/regressions/scene_loader  (one line)

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_game.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/strict_json.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace {

using namespace engine;

struct Harness {
    fuzz::Game game;
    std::unique_ptr<Engine> engine = game.NewEngine(1);
    ScriptedInput input;
    std::unique_ptr<SceneFileSource> source = std::make_unique<SceneFileSource>(game.content(), engine->log());

    Harness() { Input::Of(*engine)->SetSource(&input); }
};

std::vector<std::string> TemplateNames(std::string_view text) {
    std::vector<std::string> names;
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return names;
    auto t = doc.find("templates");
    if (t == doc.end() || !t->is_object()) return names;
    for (auto it = t->begin(); it != t->end(); ++it) names.push_back(it.key());
    return names;
}

// The strict reader must agree with nlohmann's own parser wherever its extra rules
// (repeated keys, nesting, NUL bytes) do not apply.
void CompareWithPlainParser(std::string_view text) {
    JsonParseResult strict = ParseJsonStrict(text, 64);
    Json plain = Json::parse(text.begin(), text.end(), nullptr, false);
    bool plainOk = !plain.is_discarded();
    if (strict.ok && !plainOk) fuzz::Fail("strict reader accepted text the parser refuses");
    if (!strict.ok && plainOk && strict.issues.size() == 1 &&
        strict.issues[0].message.find("nests deeper") == std::string::npos &&
        strict.issues[0].message.find("NUL byte") == std::string::npos)
        fuzz::Fail("strict reader refused text the parser accepts: " + strict.issues[0].message);
    if (strict.ok && strict.issues.empty() && strict.value != plain) fuzz::Fail("strict reader built a different value");
}

void Exercise(Harness& h, std::string_view text) {
    Engine& engine = *h.engine;
    Scene& scene = engine.scene();
    std::vector<GameObject*> originals(scene.rootObjects());
    for (const std::string& name : TemplateNames(text))
        if (GameObject* t = scene.FindTemplate(name)) originals.push_back(t);
    for (GameObject* o : originals) Instantiate(*o);
    const std::int64_t f = engine.time().frameCount() + 1;
    InputEvent down{};
    down.kind = InputEvent::Kind::MouseDown;
    down.position = {540, 960};
    InputEvent up = down;
    up.kind = InputEvent::Kind::MouseUp;
    h.input.Queue(f + 1, down);
    h.input.Queue(f + 2, up);
    for (int i = 0; i < 4; ++i) engine.Frame(0.02f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness* h = new Harness();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CompareWithPlainParser(text);
    std::vector<LoadProblem> problems;
    std::unique_ptr<Scene> scene = h->source->BuildFromText(*h->engine, text, "fuzz.scene.json", problems);
    for (const LoadProblem& p : problems) {
        std::string line = p.ToString();
        if (line.find('\n') != std::string::npos) fuzz::Fail("a problem spans lines: " + line);
        if (p.message.rfind("internal error", 0) == 0) fuzz::Fail(line);
        if (p.message.empty()) fuzz::Fail("a problem without a message at " + p.location);
    }
    if ((scene != nullptr) == !problems.empty()) fuzz::Fail(scene ? "a scene despite problems" : "no scene and no problem");
    if (scene) {
        h->engine->ReplaceScene(std::move(scene));
        Exercise(*h, text);
    }
    return 0;
}
