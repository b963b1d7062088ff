// The program's elementary functions against the C library's own on this machine
// (glibc's, found past the program's definitions with dlsym(RTLD_NEXT)); the ratios
// follow the table. Arguments are as the game's: half angles of a physics step, headings,
// and the occasional large angle.

#include <dlfcn.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/maths/portable_maths.hpp"
#include "ratio_report.hpp"

namespace {

// Times pairs of functions over identical argument tables, one from engine::maths and one that
// CLibrary looks up by name at run time. Arguments fills the tables before the clock starts, Unary
// and Binary walk them in a loop, and main prints a ratio for each pair, finding the two results
// by their benchmark names.
template <typename F>
F CLibrary(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "no %s in the C library\n", name);
        std::exit(1);
    }
    return reinterpret_cast<F>(found);
}

std::vector<double> Arguments(double lo, double hi) {
    // The fixed seed gives both sides of a pair the same values, and every run too.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> u(lo, hi);
    // The size must stay a power of two, because the loops wrap their index with a mask: (4095 +
    // 1) & 4095 is 0.
    std::vector<double> xs(4096);
    for (double& x : xs) x = u(random);
    return xs;
}

// T is the argument type: double, or float for the float forms.
template <typename T = double, typename F>
void Unary(benchmark::State& state, F f, double lo, double hi) {
    const std::vector<double> all = Arguments(lo, hi);
    // Narrowing to T happens here, outside the timed loop.
    const std::vector<T> xs(all.begin(), all.end());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(xs[i]));
        i = (i + 1) & (xs.size() - 1);
    }
}

template <typename F>
void Binary(benchmark::State& state, F f, double lo, double hi) {
    // Both calls restart from the same seed, so a pair comes from one draw. For -5 to 5 the second
    // range is 4 to 6, and a draw of 0.5 gives (0, 5); for 0 to 4 it is -1 to 5, giving (2, 2).
    const std::vector<double> xs = Arguments(lo, hi), ys = Arguments(-lo - 1, hi + 1);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(xs[i], ys[i]));
        i = (i + 1) & (xs.size() - 1);
    }
}

using D1 = double (*)(double);
using F1 = float (*)(float);
using D2 = double (*)(double, double);

// The conversion back to float is part of the time measured for this form.
float OurSinf(float x) { return static_cast<float>(engine::maths::Sin(x)); }

void BM_OursSinfSmall(benchmark::State& s) { Unary<float>(s, OurSinf, -0.1, 0.1); }
// The lookup is an argument of Unary, so it is done before timing starts. The function type must
// match the named symbol, as the cast is unchecked.
void BM_CLibrarySinfSmall(benchmark::State& s) { Unary<float>(s, CLibrary<F1>("sinf"), -0.1, 0.1); }
void BM_OursSin(benchmark::State& s) { Unary(s, engine::maths::Sin, -6.3, 6.3); }
void BM_CLibrarySin(benchmark::State& s) { Unary(s, CLibrary<D1>("sin"), -6.3, 6.3); }
// From 1e5 up, the angle spans more than 15,000 full turns, so reducing it to one turn is part of
// the work.
void BM_OursSinLarge(benchmark::State& s) { Unary(s, engine::maths::Sin, 1e5, 1e9); }
void BM_CLibrarySinLarge(benchmark::State& s) { Unary(s, CLibrary<D1>("sin"), 1e5, 1e9); }
void BM_OursAtan2(benchmark::State& s) { Binary(s, engine::maths::Atan2, -5, 5); }
void BM_CLibraryAtan2(benchmark::State& s) { Binary(s, CLibrary<D2>("atan2"), -5, 5); }
void BM_OursPow(benchmark::State& s) { Binary(s, engine::maths::Pow, 0, 4); }
void BM_CLibraryPow(benchmark::State& s) { Binary(s, CLibrary<D2>("pow"), 0, 4); }

BENCHMARK(BM_OursSinfSmall);
BENCHMARK(BM_CLibrarySinfSmall);
BENCHMARK(BM_OursSin);
BENCHMARK(BM_CLibrarySin);
BENCHMARK(BM_OursSinLarge);
BENCHMARK(BM_CLibrarySinLarge);
BENCHMARK(BM_OursAtan2);
BENCHMARK(BM_CLibraryAtan2);
BENCHMARK(BM_OursPow);
BENCHMARK(BM_CLibraryPow);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        // Each suffix must complete two registered names: "Sin" compares BM_OursSin with
        // BM_CLibrarySin.
        for (const char* f : {"SinfSmall", "Sin", "SinLarge", "Atan2", "Pow"})
            r.PrintRatio(std::string("BM_Ours") + f, std::string("BM_CLibrary") + f);
    });
}
