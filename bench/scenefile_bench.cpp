// Scene file loading: a generated scene of 1,000 objects with three components each
// (numbers, strings, colours, references, action lists), loaded from its file and
// started, side by side with parsing the same JSON text alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/strict_json.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace {

using namespace engine;

// References wrap at this count while SceneJson makes whole groups of 100, so it must stay a
// multiple of 100. With 1,050 there would still be ten groups, o0 to o999, but o999 would point at
// o1000, which no group writes.
constexpr int kObjects = 1000;

class BenchSpin : public Component {
public:
    float speed = 0;
    Vec3 axis{0.0f, 1.0f, 0.0f};
    Ref<GameObject> pivot;
};

class BenchTag : public Component {
public:
    std::string label;
    Color colour;
    int score = 0;
};

class BenchTrigger : public Component {
public:
    bool armed = false;
    ActionList onHit;
    int fired = 0;
    void Fire() { ++fired; }
};

void RegisterBenchTypes() {
    // The static's initialiser runs only once, so a second call does not register the same names
    // again.
    static const bool done = [] {
        auto& r = TypeRegistry::Global();
        // The registered names must match the type names and keys that ObjectJson writes, since
        // the text reaches the members through them.
        r.Register<BenchSpin>("BenchSpin").Field("speed", &BenchSpin::speed).Field("axis", &BenchSpin::axis).Field("pivot", &BenchSpin::pivot);
        r.Register<BenchTag>("BenchTag").Field("label", &BenchTag::label).Field("colour", &BenchTag::colour).Field("score", &BenchTag::score);
        r.Register<BenchTrigger>("BenchTrigger")
            .Field("armed", &BenchTrigger::armed)
            .Actions("onHit", &BenchTrigger::onHit)
            .Op("Fire", &BenchTrigger::Fire);
        return true;
    }();
    (void)done;
}

// Writes one object as JSON text. The children argument is an already comma-joined list of object
// texts, and when it is empty the "children" key is left out altogether.
std::string ObjectJson(int i, const std::string& children) {
    std::string id = "o" + std::to_string(i);
    // The remainder keeps both references inside the scene: object 999 gets pivot o0 and target
    // o6. Most references point forward, and some into another group, as from o99 to o100, so
    // their objects come later in the text.
    std::string pivot = "o" + std::to_string((i + 1) % kObjects);
    std::string target = "o" + std::to_string((i + 7) % kObjects);
    std::string s = R"({"id": ")" + id + R"(", "name": "Object )" + std::to_string(i) + R"(", "tag": "Bench", "layer": 3,)";
    s += R"( "position": [)" + std::to_string(i % 17) + ", " + std::to_string(i % 5) + R"(, -2.5], "rotation": [0, 45, 0], "scale": [1, 1, 1],)";
    s += R"( "components": [)";
    s += R"({"type": "BenchSpin", "speed": 1.25, "axis": [0, 1, 0], "pivot": {"ref": ")" + pivot + R"("}}, )";
    s += R"({"type": "BenchTag", "label": "item )" + std::to_string(i) + R"(", "colour": [1, 0.5, 0.25, 1], "score": )" + std::to_string(i) + "}, ";
    s += R"({"type": "BenchTrigger", "armed": true, "onHit": [{"target": ")" + target +
         R"(", "component": "BenchTrigger", "call": "Fire"}]}])";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

// Ten groups of a hundred: a root and 99 children each.
std::string SceneJson() {
    std::string objects;
    int next = 0;
    for (int g = 0; g < kObjects / 100; ++g) {
        // The root takes its number before its children, although its text is built after theirs
        // because it wraps them. Group 3 therefore has root o300 and children o301 to o399.
        int root = next++;
        std::string children;
        for (int c = 0; c < 99; ++c) {
            if (c) children += ", ";
            children += ObjectJson(next++, "");
        }
        if (g) objects += ",\n";
        objects += ObjectJson(root, children);
    }
    return R"({"name": "Bench", "objects": [)" + objects + "]}";
}

// A content folder holding the generated scene, for the whole lifetime of the program.
struct BenchContent {
    std::filesystem::path dir;
    std::string text;
    BenchContent() {
        RegisterBenchTypes();
        std::string pattern = (std::filesystem::temp_directory_path() / "sprout-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and dir
        // can be set only after it succeeds.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        std::filesystem::create_directories(dir / "scenes");
        text = SceneJson();
        // The temporary stream closes at the end of the statement, so the whole text has been
        // handed to the file before a benchmark opens it.
        std::ofstream(dir / "scenes/Bench.scene.json", std::ios::binary) << text;
        std::ofstream(dir / "scenes/build.json") << R"({"first": "Bench", "scenes": ["Bench"]})";
    }
    ~BenchContent() {
        std::error_code ec;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::filesystem::remove_all(dir, ec);
    }
};

BenchContent& Content() {
    // Built on the first call and destroyed at normal exit. The benchmarks call this before their
    // timing loops, so generating and writing the scene is not measured.
    static BenchContent content;
    return content;
}

void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& text = Content().text;
    for (auto _ : state) {
        Json doc = Json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    // Total bytes over all iterations, from which the library reports a throughput. The strict
    // parser's benchmark counts the same way, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ParseJsonStrict(benchmark::State& state) {
    const std::string& text = Content().text;
    for (auto _ : state) {
        JsonParseResult r = ParseJsonStrict(text);
        if (!r.ok) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Reads the file, builds every object, sets every field, resolves every reference, then
// starts the scene (creation steps). Tearing the scene down is left out of the timing.
void BM_LoadSceneFile(benchmark::State& state) {
    Engine engine;
    engine.log().Capture();
    SceneFileSource source(Content().dir, engine.log());
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<Scene> scene = source.Build(engine, "Bench", error);
        if (!scene) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine.ReplaceScene(std::move(scene));
        state.PauseTiming();
        // Swapping in an empty scene while the clock is stopped disposes of the loaded one here.
        // Otherwise the next iteration's timed ReplaceScene would pay for it.
        engine.ReplaceScene(std::make_unique<Scene>(engine, "Empty"));
        state.ResumeTiming();
    }
    state.counters["objects"] = kObjects;
}

// Cloning the loaded scene's thousand objects, as a template would be at run time.
void BM_InstantiateLoadedObjects(benchmark::State& state) {
    Engine engine;
    engine.log().Capture();
    SceneFileSource source(Content().dir, engine.log());
    std::string error;
    std::unique_ptr<Scene> scene = source.Build(engine, "Bench", error);
    if (!scene) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.ReplaceScene(std::move(scene));
    // A copy of the list taken before any cloning, so clones added to the scene cannot change what
    // the loop walks over. It holds the ten group roots, and each brings its 99 children along.
    std::vector<GameObject*> roots(engine.scene().rootObjects());
    for (auto _ : state) {
        std::vector<GameObject*> clones;
        for (GameObject* root : roots) clones.push_back(Instantiate(*root));
        state.PauseTiming();
        for (GameObject* c : clones) engine.scene().Remove(*c);
        // Without this frame the clones would pile up and every iteration would run in a larger
        // scene than the last. A step of 0 lets no game time pass.
        engine.Frame(0);  // carries out the removals
        state.ResumeTiming();
    }
}

// Each benchmark is run ten times and only the summary figures, such as mean, median and
// deviation, are printed.
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseJsonStrict)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_InstantiateLoadedObjects)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
