// libFuzzer target for the scene loader. Any text must give a scene or one-line problems;
// a scene that loads is started, its objects and templates cloned, its action lists run
// and one frame stepped.
//
//   scene_loader_fuzz -dict=fuzz/scene.dict fuzz/corpus-run tests/fixtures/scenes \
//       tests/fixtures/content/scenes tests/fixtures/fuzz_regressions

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/scenefile/fixture_types.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/strict_json.hpp"

namespace {

using namespace engine;

struct Harness {
    Engine engine{1};
    std::unique_ptr<SceneFileSource> source;

    Harness() {
        fixture::RegisterFixtureTypes();
        engine.log().Capture();
        source = std::make_unique<SceneFileSource>(SPROUT_FUZZ_CONTENT_DIR, engine.log());
        // Scenes that load others by name (SceneHop) reach the fixture scenes.
        engine.SetSceneSource(std::make_unique<SceneFileSource>(SPROUT_FUZZ_CONTENT_DIR, engine.log()));
    }
};

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "loader invariant broken: %s\n", why.c_str());
    std::abort();
}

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
    if (strict.ok && !plainOk) Fail("strict reader accepted text the parser refuses");
    if (!strict.ok && plainOk && strict.issues.size() == 1 && strict.issues[0].message.find("nests deeper") == std::string::npos &&
        strict.issues[0].message.find("NUL byte") == std::string::npos)
        Fail("strict reader refused text the parser accepts: " + strict.issues[0].message);
    if (strict.ok && strict.issues.empty() && strict.value != plain) Fail("strict reader built a different value");
}

void Exercise(Engine& engine, std::string_view text) {
    Scene& scene = engine.scene();
    std::vector<GameObject*> originals(scene.rootObjects());
    for (const std::string& name : TemplateNames(text))
        if (GameObject* t = scene.FindTemplate(name)) originals.push_back(t);
    for (GameObject* o : originals) Instantiate(*o);
    std::vector<fixture::Probe*> probes;
    scene.ForEachObject([&](GameObject& o) {
        for (auto* p : o.GetComponents<fixture::Probe>()) probes.push_back(p);
    });
    for (auto* p : probes) {
        p->onEvent.Invoke();
        p->onValue.Invoke(0.5f);
    }
    engine.Frame(0.02f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness* h = new Harness();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CompareWithPlainParser(text);
    std::vector<LoadProblem> problems;
    std::unique_ptr<Scene> scene = h->source->BuildFromText(h->engine, text, "fuzz.scene.json", problems);
    for (const LoadProblem& p : problems) {
        std::string line = p.ToString();
        if (line.find('\n') != std::string::npos) Fail("a problem spans lines: " + line);
        if (p.message.rfind("internal error", 0) == 0) Fail(line);
        if (p.message.empty()) Fail("a problem without a message at " + p.location);
    }
    if ((scene != nullptr) == !problems.empty()) Fail(scene ? "a scene despite problems" : "no scene and no problem");
    if (scene) {
        h->engine.ReplaceScene(std::move(scene));
        Exercise(h->engine, text);
    }
    h->engine.log().ClearCaptured();
    return 0;
}
