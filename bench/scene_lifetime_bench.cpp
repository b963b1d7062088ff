// A scene's life at a scene change: loading a generated scene file of N objects (read,
// built, started) and tearing it down again, with the services of a headless run. The
// cost per object should stay flat from 1,000 to 100,000 objects; the ratios after the
// table compare the whole load and teardown of the larger scenes with 1,000 objects.
// Times are the thread's CPU time, so that other work on a shared machine does not
// count.
//
//   sprout_bench_scene_lifetime [benchmark options]
//
// The scene: groups of ten (a root with a box collider and nine children), each object
// with a mesh renderer and an object reference to its group's root.

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scenefile/scene_file_source.hpp"

#include "ratio_report.hpp"

namespace {

using namespace engine;

constexpr int kGroup = 10;

std::string ObjectJson(int i, int root, const std::string& children) {
    std::string s = R"({"id": "o)" + std::to_string(i) + R"(", "name": "Object )" + std::to_string(i) + R"(",)";
    s += R"( "position": [)" + std::to_string(i % 97) + ", 0, " + std::to_string(i / 97) + "],";
    s += R"( "components": [{"type": "MeshRenderer", "mesh": "cube", "color": [0.5, 0.5, 0.5, 1]})";
    if (i == root) s += R"(, {"type": "BoxCollider", "size": [1, 1, 1]})";
    s += "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

std::string SceneJson(const std::string& name, int objects) {
    std::string text = R"({"name": ")" + name + R"(", "objects": [)";
    for (int root = 0; root < objects; root += kGroup) {
        std::string children;
        for (int c = root + 1; c < root + kGroup && c < objects; ++c) {
            if (c > root + 1) children += ", ";
            children += ObjectJson(c, root, "");
        }
        if (root) text += ",\n";
        text += ObjectJson(root, root, children);
    }
    return text + "]}";
}

// A content folder with one scene file per size, for the lifetime of the program.
struct Content {
    std::filesystem::path dir;
    Content() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sprout-lifetime-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        std::filesystem::create_directories(dir / "scenes");
        std::string list = R"({"first": "Empty", "scenes": ["Empty")";
        std::ofstream(dir / "scenes/Empty.scene.json") << R"({"name": "Empty", "objects": []})";
        for (int n : {1000, 10000, 30000, 100000}) {
            std::string name = "Field" + std::to_string(n);
            std::ofstream(dir / ("scenes/" + name + ".scene.json"), std::ios::binary) << SceneJson(name, n);
            list += ", \"" + name + "\"";
        }
        std::ofstream(dir / "scenes/build.json") << list + "]}";
    }
    ~Content() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Content& TheContent() {
    static Content content;
    return content;
}

std::unique_ptr<Engine> HeadlessEngine() {
    app::RegisterAllTypes();
    app::Options options;
    options.mode = app::Options::Mode::Headless;
    options.content = TheContent().dir.string();
    auto e = std::make_unique<Engine>(0);
    e->log().Capture();
    app::AddHeadlessModules(*e, options);
    e->SetSceneSource(std::make_unique<SceneFileSource>(TheContent().dir, e->log()));
    if (!e->LoadNow("Empty")) throw std::runtime_error("no empty scene");
    return e;
}

// The thread's CPU time: the machine running the benchmark may be shared, and time spent
// waiting for a core is no cost of the scene's (the work is on this one thread).
struct ThreadClock {
    using time_point = double;
    static double now() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

using Clock = ThreadClock;

double Since(double t) { return ThreadClock::now() - t; }

// Times `build` (false when it failed and said so) and `teardown` once an iteration, and
// reports each per object of the scene's n.
template <class Build, class Teardown>
void TimeBuildAndTeardown(benchmark::State& state, int n, Build build, Teardown teardown) {
    double built = 0, torn = 0;
    // One untimed round first: a running game has loaded scenes before, and the memory
    // a scene of this size needs is then the process's already.
    if (!build()) return;
    teardown();
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        if (!build()) break;
        const double b = Since(t0);
        Clock::time_point t1 = Clock::now();
        teardown();
        const double d = Since(t1);
        built += b;
        torn += d;
        state.SetIterationTime(b + d);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["objects"] = n;
    state.counters["load_us_per_object"] = built / runs / n * 1e6;
    state.counters["teardown_us_per_object"] = torn / runs / n * 1e6;
}

// Load (read, build, start) and teardown of the scene of state.range(0) objects.
void BM_LoadAndTeardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto e = HeadlessEngine();
    const std::string name = "Field" + std::to_string(n);
    TimeBuildAndTeardown(
        state, n,
        [&] {
            if (e->LoadNow(name)) return true;
            auto errors = e->log().Lines(LogLevel::Error);
            state.SkipWithError(errors.empty() ? "the scene did not load" : errors.back().c_str());
            return false;
        },
        [&] { e->LoadNow("Empty"); });
}

// The same scene made in code (no file to read): objects made, started, then torn down.
void BM_BuildAndTeardown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto e = HeadlessEngine();
    TimeBuildAndTeardown(
        state, n,
        [&] {
            auto scene = std::make_unique<Scene>(*e, "Built");
            for (int root = 0; root < n; root += kGroup) {
                GameObject& r = scene->CreateObject("Object " + std::to_string(root));
                r.transform().SetPosition(Vec3(static_cast<float>(root % 97), 0, static_cast<float>(root / 97)));
                r.AddComponent<MeshRenderer>();
                r.AddComponent<BoxCollider>();
                for (int c = root + 1; c < root + kGroup && c < n; ++c) {
                    GameObject& o = scene->CreateObject("Object " + std::to_string(c), &r.transform());
                    o.transform().SetPosition(Vec3(static_cast<float>(c % 97), 0, static_cast<float>(c / 97)));
                    o.AddComponent<MeshRenderer>();
                }
            }
            e->ReplaceScene(std::move(scene));
            return true;
        },
        [&] { e->ReplaceScene(std::make_unique<Scene>(*e, "Empty")); });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 30000, 100000}) b->Arg(n);
    bench::WithMin(b->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true));
}
BENCHMARK(BM_LoadAndTeardown)->Apply(Sizes);
BENCHMARK(BM_BuildAndTeardown)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        for (const char* name : {"BM_LoadAndTeardown", "BM_BuildAndTeardown"}) {
            std::string base = std::string(name) + "/1000";
            r.PrintRatio(std::string(name) + "/10000", base, "(10 if linear)");
            r.PrintRatio(std::string(name) + "/30000", base, "(30 if linear)");
            r.PrintRatio(std::string(name) + "/100000", base, "(100 if linear; the bound)");
        }
    });
}
