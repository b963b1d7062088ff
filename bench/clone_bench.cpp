// Cloning a 50-object template (each object with one registered component whose fields
// include a reference inside the template), against building the same tree by hand.
#include <benchmark/benchmark.h>

#include "platform/core/engine.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace {

using namespace engine;

// Times two ways to get the same tree of 50 linked objects: Instantiate on a template that
// MakeTemplate builds once, and direct CreateObject calls with the fields set in place. Register
// describes the component's fields to the type registry before the template is made; the second
// way does without it. Both loops remove the finished tree and run a frame with the clock stopped.
class BenchPart : public Component {
public:
    int count = 0;
    float weight = 1;
    std::string label = "part";
    Ref<GameObject> partner;
};

void Register() {
    TypeRegistry::Global()
        .Register<BenchPart>("BenchPart")
        .Field("count", &BenchPart::count)
        .Field("weight", &BenchPart::weight)
        .Field("label", &BenchPart::label)
        .Field("partner", &BenchPart::partner);
}

GameObject& MakeTemplate(Scene& scene, int objects) {
    GameObject& root = scene.CreateTemplateObject("Root");
    root.AddComponent<BenchPart>();
    GameObject* previous = &root;
    // Every fifth object starts a new branch under the root and the others hang below the one
    // before: 1 to 4 form a chain, 5 returns to the root, 6 to 9 continue below 5. The partner is
    // the previous object, so 5 refers across to 4 in another branch.
    for (int i = 1; i < objects; ++i) {
        GameObject& o = scene.CreateTemplateObject("Part " + std::to_string(i));
        o.transform().SetParent(i % 5 == 0 ? &root.transform() : &previous->transform(), false);
        auto& part = o.AddComponent<BenchPart>();
        part.count = i;
        part.partner = previous->ref();
        previous = &o;
    }
    return root;
}

void BM_InstantiateTemplate50(benchmark::State& state) {
    Register();
    Engine engine;
    GameObject& tmpl = MakeTemplate(engine.scene(), 50);
    for (auto _ : state) {
        GameObject* clone = Instantiate(tmpl);
        benchmark::DoNotOptimize(clone);
        // Without the removal the scene would gain 50 objects an iteration, and later clones would
        // be timed in a fuller scene.
        state.PauseTiming();
        engine.scene().Remove(*clone);
        engine.Frame(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate50);

// Baseline: the same 50 objects and components made directly, fields set by hand.
void BM_BuildTreeByHand50(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        GameObject& root = engine.scene().CreateObject("Root");
        root.AddComponent<BenchPart>();
        GameObject* previous = &root;
        for (int i = 1; i < 50; ++i) {
            // The parent rule and fields have to match MakeTemplate's, or the two times no longer
            // compare like with like.
            GameObject& o = engine.scene().CreateObject("Part " + std::to_string(i),
                                                        i % 5 == 0 ? &root.transform() : &previous->transform());
            auto& part = o.AddComponent<BenchPart>();
            part.count = i;
            part.partner = previous->ref();
            previous = &o;
        }
        state.PauseTiming();
        engine.scene().Remove(root);
        engine.Frame(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTreeByHand50);

}  // namespace

BENCHMARK_MAIN();
